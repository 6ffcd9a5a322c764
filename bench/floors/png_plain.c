/* The floor of the headless session's benchmark: a plain C program that
 * writes a 640x480 16-colour indexed PNG with libpng's usual settings, as a
 * screenshot is written, and does nothing else. It links no part of kwirl.
 *
 *   png_plain --unpack IN.png RAW   keeps the palette (48 bytes) and the
 *                                   colour indexes of an indexed PNG in RAW
 *   png_plain RAW OUT.png           writes that picture again as a PNG */
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { width = 640, height = 480, colours = 16 };

static unsigned char picture[3 * colours + width * height];

static int unpack(const char* in, const char* out) {
    FILE* file = fopen(in, "rb");
    if (file == NULL) return 1;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png != NULL ? png_create_info_struct(png) : NULL;
    if (info == NULL || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, NULL);
        fclose(file);
        return 1;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_colorp palette = NULL;
    int count = 0;
    if (png_get_image_width(png, info) != width || png_get_image_height(png, info) != height ||
        png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8 ||
        png_get_PLTE(png, info, &palette, &count) == 0 || count != colours) {
        png_destroy_read_struct(&png, &info, NULL);
        fclose(file);
        return 1;
    }
    for (int i = 0; i < colours; ++i) {
        picture[3 * i] = palette[i].red;
        picture[3 * i + 1] = palette[i].green;
        picture[3 * i + 2] = palette[i].blue;
    }
    for (int y = 0; y < height; ++y) png_read_row(png, picture + 3 * colours + y * width, NULL);
    png_destroy_read_struct(&png, &info, NULL);
    fclose(file);
    FILE* raw = fopen(out, "wb");
    if (raw == NULL) return 1;
    const int whole = fwrite(picture, 1, sizeof picture, raw) == sizeof picture;
    return fclose(raw) == 0 && whole ? 0 : 1;
}

static int write_png(const char* in, const char* out) {
    FILE* raw = fopen(in, "rb");
    if (raw == NULL) return 1;
    const int whole = fread(picture, 1, sizeof picture, raw) == sizeof picture;
    fclose(raw);
    if (!whole) return 1;
    FILE* file = fopen(out, "wb");
    if (file == NULL) return 1;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png != NULL ? png_create_info_struct(png) : NULL;
    if (info == NULL || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return 1;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[colours];
    for (int i = 0; i < colours; ++i) {
        palette[i].red = picture[3 * i];
        palette[i].green = picture[3 * i + 1];
        palette[i].blue = picture[3 * i + 2];
    }
    png_set_PLTE(png, info, palette, colours);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, picture + 3 * colours + y * width);
    png_write_end(png, NULL);
    png_destroy_write_struct(&png, &info);
    return fclose(file) == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "--unpack") == 0) return unpack(argv[2], argv[3]);
    if (argc == 3) return write_png(argv[1], argv[2]);
    fputs("usage: png_plain --unpack IN.png RAW | png_plain RAW OUT.png\n", stderr);
    return 2;
}
