/* The reference of a transfer: bare round trips of 576-byte IPX packets
 * between two clients of a DOSBox tunnel server, each packet sent to the
 * other client's node and sent back by it, one at a time. Prints
 * "wall_ms W" for the round trips given.
 *
 *   bare_round_trips HOST PORT COUNT */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

enum { kHeader = 30, kPacket = 576, kEchoSocket = 2 };

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

/* The next datagram for socket 5555h, within 5 s; pings are skipped. */
static int Receive(int fd, unsigned char* bytes) {
  for (;;) {
    struct pollfd ready = {fd, POLLIN, 0};
    if (poll(&ready, 1, 5000) <= 0) return 0;
    const ssize_t n = recv(fd, bytes, kPacket, 0);
    if (n >= kHeader && (bytes[16] << 8 | bytes[17]) != kEchoSocket) return 1;
  }
}

/* A client connected to the server and registered: its node. */
static int Client(const struct sockaddr_in* server, unsigned char node[6]) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (connect(fd, (const struct sockaddr*)server, sizeof *server) != 0) return -1;
  unsigned char header[kHeader] = {0xFF, 0xFF, 0, kHeader};
  header[17] = kEchoSocket;
  for (int attempt = 0; attempt < 10; ++attempt) {
    send(fd, header, sizeof header, 0);
    struct pollfd ready = {fd, POLLIN, 0};
    unsigned char answer[kPacket];
    if (poll(&ready, 1, 500) > 0 && recv(fd, answer, sizeof answer, 0) >= kHeader) {
      memcpy(node, answer + 10, 6);
      return fd;
    }
  }
  return -1;
}

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  struct sockaddr_in server = {0};
  server.sin_family = AF_INET;
  server.sin_port = htons((unsigned short)atoi(argv[2]));
  if (inet_pton(AF_INET, argv[1], &server.sin_addr) != 1) return 2;
  const long count = atol(argv[3]);
  unsigned char nodeA[6], nodeB[6];
  const int a = Client(&server, nodeA);
  const int b = Client(&server, nodeB);
  if (a < 0 || b < 0) return fprintf(stderr, "no tunnel server answered\n"), 3;

  unsigned char packet[kPacket] = {0xFF, 0xFF, kPacket >> 8, kPacket & 0xFF, 0, 4};
  packet[16] = packet[17] = 0x55;
  packet[28] = packet[29] = 0x55;
  unsigned char received[kPacket];
  const double start = Now();
  for (long i = 0; i < count; ++i) {
    memcpy(packet + 10, nodeB, 6);
    memcpy(packet + 22, nodeA, 6);
    send(a, packet, sizeof packet, 0);
    if (!Receive(b, received)) return fprintf(stderr, "a packet was lost\n"), 4;
    memcpy(received + 10, nodeA, 6);
    memcpy(received + 22, nodeB, 6);
    send(b, received, sizeof received, 0);
    if (!Receive(a, packet)) return fprintf(stderr, "an answer was lost\n"), 4;
  }
  printf("wall_ms %.1f\n", Now() - start);
  return 0;
}
