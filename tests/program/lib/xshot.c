/* Screenshots for the whole-program checks, cheap enough to poll a few times
   a second on a loaded machine (an ImageMagick start costs a good part of a
   second of processor time there).
   Usage:
     xshot grab <window id> <out.ppm> [<out.png>]
         the window's picture as binary PPM (read by the commands below) and,
         when asked, as PNG (kept, and read by ImageMagick where a check
         needs more)
     xshot pixel <shot.ppm> <x> <y>
         prints the pixel's colour as "r g b"
     xshot settle <before.ppm> <now.ppm> [x y w h]
         prints "<changed> <spread>": how many pixels differ by more than 2 %
         of full scale from the shot before ("unknown" when there is none),
         leaving out the box; and a thousand times the standard deviation of
         all the shot's samples (near 0 on a blank window)
     xshot lit <window id>
         exits 0 when the window shows a picture that is not all one colour,
         1 when it shows one colour or cannot be read (a benchmark polls it
         for a program's first frame: it writes no file)
   Exits 1 when a file or the window cannot be read, 2 on wrong use. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <math.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct {
    int w, h;
    unsigned char* rgb;
} Picture;

static int grab(Display* d, Window win, Picture* p) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, win, &a))
        return 0;
    XImage* im = XGetImage(d, win, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!im)
        return 0;
    p->w = a.width;
    p->h = a.height;
    p->rgb = malloc((size_t)p->w * p->h * 3);
    if (!p->rgb) {
        XDestroyImage(im);
        return 0;
    }
    /* The shift of each colour's mask: TrueColor visuals of any depth. */
    unsigned long masks[3] = {im->red_mask, im->green_mask, im->blue_mask};
    int shifts[3], bits[3];
    for (int c = 0; c < 3; ++c) {
        shifts[c] = 0;
        while (masks[c] && !((masks[c] >> shifts[c]) & 1))
            ++shifts[c];
        bits[c] = 0;
        while ((masks[c] >> (shifts[c] + bits[c])) & 1)
            ++bits[c];
    }
    unsigned char* o = p->rgb;
    for (int y = 0; y < p->h; ++y)
        for (int x = 0; x < p->w; ++x) {
            unsigned long px = XGetPixel(im, x, y);
            for (int c = 0; c < 3; ++c) {
                unsigned long v = (px & masks[c]) >> shifts[c];
                unsigned long top = bits[c] ? (1ul << bits[c]) - 1 : 1;
                *o++ = (unsigned char)(v * 255 / top);
            }
        }
    XDestroyImage(im);
    return 1;
}

static int write_ppm(const char* path, const Picture* p) {
    FILE* f = fopen(path, "wb");
    if (!f)
        return 0;
    fprintf(f, "P6\n%d %d\n255\n", p->w, p->h);
    size_t n = (size_t)p->w * p->h * 3;
    int ok = fwrite(p->rgb, 1, n, f) == n;
    return fclose(f) == 0 && ok;
}

static int read_ppm(const char* path, Picture* p) {
    FILE* f = fopen(path, "rb");
    if (!f)
        return 0;
    int max = 0;
    int ok = fscanf(f, "P6 %d %d %d", &p->w, &p->h, &max) == 3 && max == 255 && p->w > 0 && p->h > 0 &&
             p->w <= 8192 && p->h <= 8192 && fgetc(f) != EOF;
    size_t n = ok ? (size_t)p->w * p->h * 3 : 0;
    p->rgb = ok ? malloc(n) : NULL;
    ok = p->rgb && fread(p->rgb, 1, n, f) == n;
    fclose(f);
    return ok;
}

/* Fast rather than small: the file is read once, and by ImageMagick. */
static int write_png(const char* path, const Picture* p) {
    FILE* f = fopen(path, "wb");
    if (!f)
        return 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png ? png_create_info_struct(png) : NULL;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : NULL);
        fclose(f);
        return 0;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, p->w, p->h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < p->h; ++y)
        png_write_row(png, p->rgb + (size_t)y * p->w * 3);
    png_write_end(png, NULL);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
}

static int in_box(int x, int y, const int* box) {
    return box && x >= box[0] && y >= box[1] && x < box[0] + box[2] && y < box[1] + box[3];
}

static long changed_pixels(const Picture* a, const Picture* b, const int* box) {
    if (a->w != b->w || a->h != b->h)
        return (long)b->w * b->h;
    const double limit = 3.0 * (0.02 * 255) * (0.02 * 255);
    long changed = 0;
    for (int y = 0; y < b->h; ++y)
        for (int x = 0; x < b->w; ++x) {
            if (in_box(x, y, box))
                continue;
            const unsigned char* s = a->rgb + ((size_t)y * b->w + x) * 3;
            const unsigned char* t = b->rgb + ((size_t)y * b->w + x) * 3;
            double d = 0;
            for (int c = 0; c < 3; ++c)
                d += (double)(s[c] - t[c]) * (s[c] - t[c]);
            changed += d > limit;
        }
    return changed;
}

static long spread(const Picture* p) {
    size_t n = (size_t)p->w * p->h * 3;
    double sum = 0, squares = 0;
    for (size_t i = 0; i < n; ++i) {
        double v = p->rgb[i] / 255.0;
        sum += v;
        squares += v * v;
    }
    double mean = sum / n, var = squares / n - mean * mean;
    return lround(1000 * sqrt(var > 0 ? var : 0));
}

static int do_grab(int argc, char** argv) {
    Display* d = XOpenDisplay(NULL);
    if (!d)
        return 1;
    Picture p = {0};
    int ok = grab(d, (Window)strtoul(argv[2], NULL, 0), &p) && write_ppm(argv[3], &p) &&
             (argc < 5 || write_png(argv[4], &p));
    XCloseDisplay(d);
    free(p.rgb);
    return ok ? 0 : 1;
}

/* The raw image is compared with its first pixel: no per-pixel calls. */
static int do_lit(char** argv) {
    Display* d = XOpenDisplay(NULL);
    if (!d)
        return 1;
    Window win = (Window)strtoul(argv[2], NULL, 0);
    XWindowAttributes a;
    XImage* im = XGetWindowAttributes(d, win, &a) && a.map_state == IsViewable
                     ? XGetImage(d, win, 0, 0, a.width, a.height, AllPlanes, ZPixmap)
                     : NULL;
    int lit = 0;
    if (im) {
        const int bytes = im->bits_per_pixel / 8, row = a.width * bytes;
        for (int y = 0; y < a.height && !lit && bytes > 0; ++y) {
            const char* line = im->data + (size_t)y * im->bytes_per_line;
            for (int x = 0; x < row && !lit; x += bytes)
                lit = memcmp(line + x, im->data, (size_t)bytes) != 0;
        }
        XDestroyImage(im);
    }
    XCloseDisplay(d);
    return lit ? 0 : 1;
}

static int do_pixel(char** argv) {
    Picture p = {0};
    int x = atoi(argv[3]), y = atoi(argv[4]);
    if (!read_ppm(argv[2], &p) || x < 0 || y < 0 || x >= p.w || y >= p.h) {
        free(p.rgb);
        return 1;
    }
    const unsigned char* s = p.rgb + ((size_t)y * p.w + x) * 3;
    printf("%d %d %d\n", s[0], s[1], s[2]);
    free(p.rgb);
    return 0;
}

static int do_settle(int argc, char** argv) {
    Picture now = {0}, before = {0};
    if (!read_ppm(argv[3], &now))
        return 1;
    int box[4], *b = NULL;
    if (argc == 8) {
        for (int i = 0; i < 4; ++i)
            box[i] = atoi(argv[4 + i]);
        b = box;
    }
    if (read_ppm(argv[2], &before))
        printf("%ld %ld\n", changed_pixels(&before, &now, b), spread(&now));
    else
        printf("unknown %ld\n", spread(&now));
    free(now.rgb);
    free(before.rgb);
    return 0;
}

int main(int argc, char** argv) {
    if ((argc == 4 || argc == 5) && !strcmp(argv[1], "grab"))
        return do_grab(argc, argv);
    if (argc == 3 && !strcmp(argv[1], "lit"))
        return do_lit(argv);
    if (argc == 5 && !strcmp(argv[1], "pixel"))
        return do_pixel(argv);
    if ((argc == 4 || argc == 8) && !strcmp(argv[1], "settle"))
        return do_settle(argc, argv);
    fprintf(stderr, "usage: xshot grab WID PPM [PNG] | lit WID | pixel PPM X Y | settle BEFORE NOW [X Y W H]\n");
    return 2;
}
