/* qsort for libimagequant in WebAssembly and on Windows: a stable merge sort, as glibc's qsort
   is for arrays that fit in memory, so that equal elements keep their order as they do natively
   (neither musl's qsort, Emscripten's, nor Windows' is stable) and the palette is the same. */
#include <stdlib.h>
#include <string.h>

void korvelin_stable_qsort(void* base, size_t count, size_t size,
                           int (*compare)(const void*, const void*));

static void merge_sort(char* base, char* spare, size_t count, size_t size,
                       int (*compare)(const void*, const void*)) {
  if (count < 2) return;
  size_t half = count / 2;
  merge_sort(base, spare, half, size, compare);
  merge_sort(base + half * size, spare, count - half, size, compare);
  char *left = base, *left_end = base + half * size;
  char *right = left_end, *right_end = base + count * size, *out = spare;
  while (left < left_end && right < right_end) {
    char** from = compare(left, right) <= 0 ? &left : &right;
    memcpy(out, *from, size);
    *from += size;
    out += size;
  }
  memcpy(out, left, (size_t)(left_end - left));
  out += left_end - left;
  memcpy(out, right, (size_t)(right_end - right));
  memcpy(base, spare, count * size);
}

void korvelin_stable_qsort(void* base, size_t count, size_t size,
                           int (*compare)(const void*, const void*)) {
  if (count < 2) return;
  char* spare = malloc(count * size);
  if (spare == NULL) { /* sorted all the same, if not always as natively */
    qsort(base, count, size, compare);
    return;
  }
  merge_sort(base, spare, count, size, compare);
  free(spare);
}
