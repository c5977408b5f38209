// korvelin-sample-picture FOLDER: writes the sample picture as FOLDER/KORVELIN.PAL and
// FOLDER/KORVELIN.BIN, each through a temporary file renamed into place when complete.
#include <stdio.h>

#include <string>

#include "programs/sample-picture/sample_picture.h"
#include "show/data_files.h"

namespace {

// Makes the sample once in memory, then passes its palette and its picture in turn to WriteWhole.
// The first failure ends the run with exit code 1, and a wrong number of arguments with 2.
bool WriteWhole(const std::string& path, const uint8_t* bytes, size_t size) {
  std::string temporary = path + ".part";
  FILE* file = fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = fwrite(bytes, 1, size, file) == size;
  // fclose writes out what is still buffered, so a full disk may show only here. It stands before
  // ok in the condition so that the file is closed even after a short write.
  ok = fclose(file) == 0 && ok;
  if (ok && rename(temporary.c_str(), path.c_str()) == 0) return true;
  remove(temporary.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: korvelin-sample-picture FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];
  SamplePicture sample = MakeSamplePicture();
  struct Output {
    const char* name;
    const uint8_t* bytes;
    size_t size;
  };
  const Output outputs[] = {{kPaletteFile, sample.palette.data(), sample.palette.size()},
                            {kPictureFile, sample.picture.data(), sample.picture.size()}};
  for (const Output& output : outputs) {
    std::string path = folder + "/" + output.name;
    if (!WriteWhole(path, output.bytes, output.size)) {
      perror(("korvelin-sample-picture: cannot write " + path).c_str());
      return 1;
    }
  }
  return 0;
}
