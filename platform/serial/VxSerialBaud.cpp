// The kernel's arbitrary-rate interface, apart from <termios.h> (the two
// headers define the same names).

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "platform/serial/SerialComm.h"

bool VxSetSerialCustomBaud(int fd, unsigned int baud) {
  struct termios2 t {};
  if (::ioctl(fd, TCGETS2, &t) != 0) return false;
  t.c_cflag &= ~CBAUD;
  t.c_cflag |= BOTHER;
  t.c_ispeed = baud;
  t.c_ospeed = baud;
  return ::ioctl(fd, TCSETS2, &t) == 0;
}
