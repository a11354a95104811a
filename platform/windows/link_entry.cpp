// The report's WinMain is the program entry. The C runtime asks for it only after the
// libraries have been searched, so this reference keeps it in the link.
#include "platform/dx7.h"

int(WINAPI* const enumformatsEntry)(HINSTANCE, HINSTANCE, LPSTR, int) = WinMain;
