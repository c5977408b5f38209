/* A stand-in for ffmpeg and ffprobe in the Windows tests, built for Linux and for Windows alike:
   as ffmpeg it copies its standard input to the output its last argument names ("file:PATH" or
   "pipe:1"), so that the frames korvelin sends can be compared byte for byte; as ffprobe it
   only opens the file named. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#ifdef _WIN32
#include <io.h>
#endif

static int Probe(const char* url) {
  FILE* file = fopen(strncmp(url, "file:", 5) == 0 ? url + 5 : url, "rb");
  if (file == NULL) return 1;
  fclose(file);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const char* url = argv[argc - 1];
  if (strstr(argv[0], "ffprobe") != NULL) return Probe(url);
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  FILE* out = strcmp(url, "pipe:1") == 0 ? stdout : fopen(url + 5, "wb");
  if (strncmp(url, "file:", 5) != 0 && out != stdout) return 2;
  if (out == NULL) return 1;
  char buffer[65536];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    if (fwrite(buffer, 1, got, out) != got) return 1;
  }
  return fclose(out) == 0 ? 0 : 1;
}
