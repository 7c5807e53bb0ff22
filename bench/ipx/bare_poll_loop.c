/* The reference of an idle wait: a plain loop of 1 ms steps, each a check
 * for a key (a poll of the keyboard that does not wait) and a wait of 1 ms
 * on the keyboard and a socket, as a poll loop of a DOS program does. Runs
 * for the seconds given and prints "cpu_ms C wall_ms W". */
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

static double Milliseconds(const struct timeval* t) {
  return t->tv_sec * 1000.0 + t->tv_usec / 1000.0;
}

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? atof(argv[1]) : 5;
  int keyboard[2];
  if (pipe(keyboard) != 0) return 1;
  const int socketFd = socket(AF_INET, SOCK_DGRAM, 0);
  const double start = Now();
  while (Now() - start < seconds * 1000) {
    struct pollfd key = {keyboard[0], POLLIN, 0};
    if (poll(&key, 1, 0) > 0) break;
    struct pollfd both[2] = {{keyboard[0], POLLIN, 0}, {socketFd, POLLIN, 0}};
    poll(both, 2, 1);
  }
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  printf("cpu_ms %.3f wall_ms %.1f\n",
         Milliseconds(&usage.ru_utime) + Milliseconds(&usage.ru_stime), Now() - start);
  return 0;
}
