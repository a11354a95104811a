// The report's WinMain is the program entry. The C runtime asks for it only after the
// libraries have been searched, so this reference (external, so that it is kept) pulls it
// into the link.
#include "platform/dx7.h"

extern int(WINAPI* const enumformatsEntry)(HINSTANCE, HINSTANCE, LPSTR, int);
int(WINAPI* const enumformatsEntry)(HINSTANCE, HINSTANCE, LPSTR, int) = WinMain;
