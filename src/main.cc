#include "converter.h"
#include "system_host.h"

// The program on the real files, with messages on standard output.
int main(int argc, char** argv) {
  SystemHost host;
  return run(argc, argv, host);
}
