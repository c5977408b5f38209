/* stb_image_write's code, for the Windows build, where no libstb is installed. */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
