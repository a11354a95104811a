// The POSIX program start: the run is WinMain, called as Windows would, with no arguments.
#include "platform/dx7.h"

int main() { return WinMain(nullptr, nullptr, const_cast<LPSTR>(""), 0); }
