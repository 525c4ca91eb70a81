// Vectors, DTA, version, InDOS address, list of lists, date and time, drive and directory.
#include "pc/dos/dos.h"
#include "pc/dos/dos_error.h"
#include "pc/dos/dos_layout.h"
#include "pc/machine.h"

namespace pc {

void Dos::currentDrive(Regs& r) {
  r.setAl(DRIVE_C);
}

void Dos::setDta(Regs& r) {
  dta_ = Far{r.ds, r.dx};
}

void Dos::getDta(Regs& r) {
  r.es = dta_.seg;
  r.bx = dta_.off;
}

void Dos::setVector(Regs& r) {
  machine_.setVector(r.al(), Far{r.ds, r.dx});
}

void Dos::getVector(Regs& r) {
  const Far target = machine_.vector(r.al());
  r.es = target.seg;
  r.bx = target.off;
}

void Dos::getDate(Regs& r) {
  const DosDateTime now = fixedDateTime_ ? *fixedDateTime_ : HostDateTime();
  r.cx = now.year;
  r.setDh(now.month);
  r.setDl(now.day);
  r.setAl(WeekDay(now));
}

void Dos::getTime(Regs& r) {
  const DosDateTime now = fixedDateTime_ ? *fixedDateTime_ : HostDateTime();
  r.setCh(now.hour);
  r.setCl(now.minute);
  r.setDh(now.second);
  r.setDl(now.hundredths);
}

void Dos::version(Regs& r) {
  r.setAl(machine_.config().dosMajor);
  r.setAh(machine_.config().dosMinor);
  r.bx = 0;
  r.cx = 0;
}

void Dos::inDosFlag(Regs& r) {
  const Far at = inDosAddress();
  r.es = at.seg;
  r.bx = at.off;
}

void Dos::listOfLists(Regs& r) {
  r.es = DOS_SEGMENT;
  r.bx = DOS_LIST_OF_LISTS;
}

void Dos::currentDirectory(Regs& r) {
  // Drive C: has only its root, whose path is the empty text.
  if (r.dl() != 0 && r.dl() != DRIVE_C + 1) return fail(r, DOS_INVALID_DRIVE);
  machine_.memory().write8(Far{r.ds, r.si}, 0);
}

}  // namespace pc
