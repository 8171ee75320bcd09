// The logo: a disc with a vortex arm wound into it, two filled outlines of world offsets.
#include <array>

#include "window/console/boxes.hpp"
#include "window/console/graphics_call.hpp"
#include "window/console/save_file.hpp"
#include "window/console/world_coordinates.hpp"
#include "window/console/world_drawing.hpp"

namespace braxo {

namespace {

// Draws the logo in one of two ways. While the save file is on, a single polygon call carries only
// the place and the size; otherwise the two outlines, given as offsets in a unit square, are
// scaled to world coordinates and filled one after the other. Both ways end in the polygon
// function of the graphics interface.
struct Offset {
  float x, y;
};

// The disc, 71 points, filled in the second emblem colour.
constexpr std::array<Offset, 71> DISC_OUTLINE = {{
    {1.000f, 0.500f}, {0.998f, 0.544f}, {0.992f, 0.588f}, {0.982f, 0.631f},
    {0.969f, 0.673f}, {0.952f, 0.714f}, {0.931f, 0.753f}, {0.907f, 0.790f},
    {0.880f, 0.825f}, {0.850f, 0.857f}, {0.817f, 0.887f}, {0.781f, 0.913f},
    {0.744f, 0.937f}, {0.704f, 0.956f}, {0.663f, 0.973f}, {0.620f, 0.985f},
    {0.577f, 0.994f}, {0.533f, 0.999f}, {0.489f, 1.000f}, {0.445f, 0.997f},
    {0.401f, 0.990f}, {0.358f, 0.979f}, {0.316f, 0.965f}, {0.276f, 0.947f},
    {0.237f, 0.925f}, {0.201f, 0.901f}, {0.167f, 0.873f}, {0.135f, 0.842f},
    {0.106f, 0.808f}, {0.080f, 0.772f}, {0.058f, 0.734f}, {0.039f, 0.694f},
    {0.024f, 0.652f}, {0.012f, 0.610f}, {0.004f, 0.566f}, {0.000f, 0.522f},
    {0.000f, 0.478f}, {0.004f, 0.434f}, {0.012f, 0.390f}, {0.024f, 0.348f},
    {0.039f, 0.306f}, {0.058f, 0.266f}, {0.080f, 0.228f}, {0.106f, 0.192f},
    {0.135f, 0.158f}, {0.167f, 0.127f}, {0.201f, 0.099f}, {0.237f, 0.075f},
    {0.276f, 0.053f}, {0.316f, 0.035f}, {0.358f, 0.021f}, {0.401f, 0.010f},
    {0.445f, 0.003f}, {0.489f, 0.000f}, {0.533f, 0.001f}, {0.577f, 0.006f},
    {0.620f, 0.015f}, {0.663f, 0.027f}, {0.704f, 0.044f}, {0.744f, 0.063f},
    {0.781f, 0.087f}, {0.817f, 0.113f}, {0.850f, 0.143f}, {0.880f, 0.175f},
    {0.907f, 0.210f}, {0.931f, 0.247f}, {0.952f, 0.286f}, {0.969f, 0.327f},
    {0.982f, 0.369f}, {0.992f, 0.412f}, {0.998f, 0.456f},
}};

// The vortex arm, 73 points, filled in the third emblem colour: its outer edge winding inwards,
// then its inner edge back out.
constexpr std::array<Offset, 73> ARM_OUTLINE = {{
    {0.500f, 0.940f}, {0.403f, 0.919f}, {0.316f, 0.877f}, {0.242f, 0.819f},
    {0.185f, 0.746f}, {0.147f, 0.665f}, {0.128f, 0.579f}, {0.130f, 0.494f},
    {0.151f, 0.413f}, {0.188f, 0.341f}, {0.240f, 0.281f}, {0.301f, 0.236f},
    {0.370f, 0.208f}, {0.441f, 0.196f}, {0.510f, 0.200f}, {0.575f, 0.220f},
    {0.631f, 0.253f}, {0.677f, 0.296f}, {0.710f, 0.347f}, {0.730f, 0.402f},
    {0.736f, 0.458f}, {0.730f, 0.512f}, {0.711f, 0.561f}, {0.684f, 0.602f},
    {0.649f, 0.634f}, {0.609f, 0.656f}, {0.567f, 0.667f}, {0.527f, 0.668f},
    {0.489f, 0.660f}, {0.456f, 0.643f}, {0.430f, 0.621f}, {0.411f, 0.595f},
    {0.401f, 0.567f}, {0.397f, 0.539f}, {0.401f, 0.514f}, {0.410f, 0.492f},
    {0.424f, 0.475f}, {0.441f, 0.481f}, {0.430f, 0.494f}, {0.422f, 0.512f},
    {0.420f, 0.533f}, {0.423f, 0.555f}, {0.432f, 0.578f}, {0.448f, 0.599f},
    {0.470f, 0.616f}, {0.498f, 0.628f}, {0.529f, 0.633f}, {0.563f, 0.630f},
    {0.596f, 0.618f}, {0.627f, 0.598f}, {0.654f, 0.569f}, {0.674f, 0.533f},
    {0.685f, 0.492f}, {0.686f, 0.447f}, {0.676f, 0.401f}, {0.654f, 0.358f},
    {0.622f, 0.319f}, {0.580f, 0.288f}, {0.529f, 0.267f}, {0.474f, 0.258f},
    {0.416f, 0.263f}, {0.359f, 0.282f}, {0.306f, 0.315f}, {0.262f, 0.361f},
    {0.228f, 0.417f}, {0.208f, 0.482f}, {0.204f, 0.551f}, {0.216f, 0.621f},
    {0.245f, 0.689f}, {0.290f, 0.749f}, {0.350f, 0.798f}, {0.421f, 0.833f},
    {0.500f, 0.850f},
}};

constexpr int32_t POLYGON_FUNCTION = 14;
constexpr int32_t LOGO_RECORD = -1;  // the polygon call that the save file records as the logo

// Scales by s and moves the outline to (x, y); heights are divided by the picture's aspect. With s
// = 10 and aspect 2, the offset (0.5, 1.0) becomes (x + 5, y + 5). N comes from the array, so the
// coordinates and the point count passed on agree.
template <std::size_t N>
void draw_outline(const std::array<Offset, N>& outline, float x, float y, float s, float aspect,
                  int32_t fill) {
  std::array<float, N> px{};
  std::array<float, N> py{};
  for (std::size_t i = 0; i < N; ++i) {
    px[i] = x + s * outline[i].x;
    py[i] = y + s * outline[i].y / aspect;
  }
  // The order matters: record_polygon in the save file takes the first element as the point count
  // and codes the next three in one character each.
  int32_t iarr[4] = {static_cast<int32_t>(N), fill, 1, emblem_colours[0]};
  int32_t status = 0;
  DRWPLY(iarr, 4, px, py, static_cast<int32_t>(N), status, false);
}

}  // namespace

void DRWLGO(float X, float Y, float S) {
  if (LSVON) {
    float x[2] = {};
    float y[2] = {};
    // The second point carries the size, not a corner: S is converted like a point on the x axis,
    // and record_polygon writes x[0], y[0] and x[1] but not y[1].
    WTODEV(X, Y, x[0], y[0]);
    WTODEV(S, 0.0f, x[1], y[1]);
    // The -1 stands where the point count would be, and record_polygon tests for it before it
    // turns away counts below 1.
    int32_t iarr[4] = {LOGO_RECORD, 0, 0, 0};
    GraphicsArguments a;
    a.iarr = iarr;
    a.x = x;
    a.y = y;
    a.nxy = 2;
    call_graphics(POLYGON_FUNCTION, a);
    // The outlines are left out here. The logo's own piece takes 8 characters, where the disc
    // alone as a polygon would take 6 + 71 * 4 = 290.
    return;
  }
  const float aspect = picture_aspect();
  // The disc goes first because the arm lies inside it and would be covered if the order were
  // changed.
  draw_outline(DISC_OUTLINE, X, Y, S, aspect, emblem_colours[1]);
  draw_outline(ARM_OUTLINE, X, Y, S, aspect, emblem_colours[2]);
}

}  // namespace braxo
