// Drawing in world coordinates: clipped lines and polygons, texts and their extent, the text
// cursor, the picture saved to an image file and the logo. Every call goes straight to the
// graphics interface, which draws on the device in use or records the call in the graphics save
// file while that is open.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace braxo {

// Points a polygon may have, and the room its clipping needs: each of the four window edges
// can add at most half as many points as it is given.
inline constexpr int MAX_POLYGON_POINTS_IN = 600;
inline constexpr int clipped_polygon_room(int n) {
  for (int edge = 0; edge < 4; ++edge) n += n / 2;
  return n;
}
inline constexpr int MAX_CLIPPED_POLYGON_POINTS = clipped_polygon_room(MAX_POLYGON_POINTS_IN);

// A straight line between two world points in line style ISTYLE and colour ICOL; with CLIP the
// part outside the clip window is cut off (nothing is drawn when no part is inside).
void DRWLIN(float X1, float Y1, float X2, float Y2, int32_t ISTYLE, int32_t ICOL, bool CLIP);
// The same between two points in device units.
void device_line(float x1, float y1, float x2, float y2, int32_t style, int32_t colour, bool clip);
// A filled polygon of N world points (at most 600; more are refused with ISTAT 1 and nothing is
// drawn). IARR (length NI, at least 4 words) is the polygon call's integer array: the number of
// points, fill colour, frame flag 1/0 and frame colour. With CLIP the polygon is cut to the clip
// window and IARR(1) becomes the number of points left. Sent only when IARR(1) > 0.
void DRWPLY(std::span<int32_t> IARR, int32_t NI, std::span<const float> X,
            std::span<const float> Y, int32_t N, int32_t& ISTAT, bool CLIP);
// Text at a world point in size class ISIZE (held to 1..4), direction word IDIR and colour ICOL,
// underlined when IUNDER > 0.
void DRWTXT(std::string_view TEXT, float X, float Y, int32_t ISIZE, int32_t IDIR, int32_t ICOL,
            int32_t IUNDER);
// World width W and height H of NCH characters of size class ISIZE; NCH 0: the text's length
// without trailing blanks. A class above 4 is measured as class 2, one below 1 as class 1.
void TXTEXT(std::string_view TEXT, int32_t NCH, int32_t ISIZE, float& W, float& H);
// The text cursor at a world point.
void SETCUR(float X, float Y);
// The whole picture saved to the image file named by the first NC characters of NAME; returns
// the graphics status, IMAGE_NOT_WRITTEN when the device could not write the file.
int32_t IMGFIL(std::string_view NAME, int32_t NC);
// The status of the image-file function when the file could not be written whole.
inline constexpr int32_t IMAGE_NOT_WRITTEN = -1;
// The logo at world point (X, Y) with size S, in the emblem colours.
void DRWLGO(float X, float Y, float S);
// The emblem colours: the outline, the disc and the arm. The dialogues' colour scheme sets them.
inline int32_t emblem_colours[3] = {1, 2, 8};
// The image-file function for the rectangle X1..X2 by Y1..Y2 (device units) with request KIND
// and the logical word LFLAG; NAME the file's name. Returns the graphics status.
int32_t image_file_call(std::string_view NAME, int32_t KIND, float X1, float X2, float Y1,
                        float Y2, bool LFLAG);
// The whole picture (the device window) and NAME handed to the image-file function with request
// KIND.
void SHWIMG(std::string_view NAME, int32_t KIND);

// The dialogues' names of these routines.
inline void EMBLEM(float X, float Y, float W) { DRWLGO(X, Y, W); }
inline void LINDRW(float X1, float Y1, float X2, float Y2, int32_t STYLE, int32_t COLOUR) {
  DRWLIN(X1, Y1, X2, Y2, STYLE, COLOUR, false);
}
inline void TXTPNT(std::string_view TEXT, float X, float Y, int32_t SIZE, int32_t MODE,
                   int32_t TCOL, int32_t UNDER) {
  DRWTXT(TEXT, X, Y, SIZE, MODE, TCOL, UNDER);
}
// The pointer to a world point.
inline void PTRMOV(float X, float Y) { SETCUR(X, Y); }

}  // namespace braxo
