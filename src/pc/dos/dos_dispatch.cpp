// The int 21h functions DOS answers; every other function number fails with
// carry set and AX = 1 (invalid function).
#include <iterator>

#include "pc/dos/dos.h"

namespace pc {

// Pairs each int 21h function number with the Dos member that carries it out, so supporting
// another function takes a new row here. Rows stand in ascending order with no number twice, while
// two numbers may share a handler, as 51h and 62h do. Handlers work on the caller's registers and
// on state kept between calls: 1Ah sets the DTA that 4Eh fills with a search and 4Fh resumes from.
const Dos::HandlerEntry Dos::HANDLERS[] = {
    {0x00, &Dos::terminateProgram}, {0x01, &Dos::readCharEcho},
    {0x02, &Dos::writeChar},        {0x06, &Dos::directConsole},
    {0x07, &Dos::directInput},      {0x08, &Dos::inputNoEcho},
    {0x09, &Dos::printString},      {0x0A, &Dos::bufferedInput},
    {0x0B, &Dos::inputStatus},      {0x0C, &Dos::flushAndRead},
    {0x19, &Dos::currentDrive},     {0x1A, &Dos::setDta},
    {0x25, &Dos::setVector},        {0x2A, &Dos::getDate},
    {0x2C, &Dos::getTime},          {0x2F, &Dos::getDta},
    {0x30, &Dos::version},          {0x31, &Dos::keepProgram},
    {0x34, &Dos::inDosFlag},        {0x35, &Dos::getVector},
    {0x3C, &Dos::createFile},       {0x3D, &Dos::openFile},
    {0x3E, &Dos::closeFile},        {0x3F, &Dos::readFile},
    {0x40, &Dos::writeFile},        {0x41, &Dos::deleteFile},
    {0x42, &Dos::seekFile},         {0x44, &Dos::ioctl},
    {0x47, &Dos::currentDirectory}, {0x48, &Dos::allocateMemory},
    {0x49, &Dos::freeMemory},       {0x4A, &Dos::resizeMemory},
    {0x4B, &Dos::execProgram},      {0x4C, &Dos::exitProgram},
    {0x4D, &Dos::getReturnCode},    {0x4E, &Dos::findFirst},
    {0x4F, &Dos::findNext},         {0x50, &Dos::setPsp},
    {0x51, &Dos::getPsp},           {0x52, &Dos::listOfLists},
    {0x62, &Dos::getPsp},           {0x6C, &Dos::extendedOpen},
};
// Taken from the initializer above, so the count follows when rows are added or removed; it must
// stay below the table, because std::size needs the array's bound to be known.
const size_t Dos::HANDLER_COUNT = std::size(Dos::HANDLERS);

}  // namespace pc
