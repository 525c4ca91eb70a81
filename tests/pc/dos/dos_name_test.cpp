// Names on drive C:: upper-cased 8.3 names in its one directory, with the
// error codes DOS gives for names that are bad or lead elsewhere.
#include <gtest/gtest.h>

#include "pc/dos/dos_name.h"

namespace pc {
namespace {

TEST(DosName, NamesAreConfinedToTheRootOfDriveC) {
  struct Case {
    const char* text;
    uint16_t error;
    const char* name;
  };
  const Case cases[] = {
      {"calcscrn.clr", 0, "CALCSCRN.CLR"},
      {"C:\\C100", 0, "C100"},
      {"c:/log.fil", 0, "LOG.FIL"},
      {"\\.\\A.B", 0, "A.B"},
      {"C:NAME.", 0, "NAME"},
      {"..\\SECRET", 3, ""},
      {"..", 3, ""},
      {"SUB\\FILE.TXT", 3, ""},
      {"/etc/passwd", 3, ""},
      {"D:FILE", 3, ""},
      {"A:\\FILE", 3, ""},
      {"C:\\", 3, ""},
      {"", 3, ""},
      {"VERYLONGNAME.TXT", 2, ""},
      {"NAME.TEXT", 2, ""},
      {"A.B.C", 2, ""},
      {"WILD*.TXT", 2, ""},
      {"SP ACE", 2, ""},
      {".PROFILE", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const DosName name = ParseDosName(c.text);
    EXPECT_EQ(name.error, c.error);
    EXPECT_EQ(name.name, c.name);
  }
}

TEST(DosName, DevicesAreKnownWhateverTheExtension) {
  EXPECT_EQ(DeviceByName("CON"), DeviceKind::CON);
  EXPECT_EQ(DeviceByName("NUL.TXT"), DeviceKind::NUL);
  EXPECT_EQ(DeviceByName("EMMXXXX0"), DeviceKind::EMS);
  EXPECT_EQ(DeviceByName("CONFIG.SYS"), DeviceKind::NONE);
}

}  // namespace
}  // namespace pc
