/* stb_image_resize's code, for the WebAssembly and Windows builds, where no libstb is installed. */
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include "stb_image_resize.h"
