// make_key_bmp: draws the board picture the players click on (a sheet of paper, a rock and a pair of
// scissors on a calm background) and writes it as a 24-bit Windows bitmap.
//
// Usage: make_key_bmp OUTPUT.bmp
//
// The output is byte-for-byte reproducible: the only floating-point operations are +, -, *, /,
// sqrt and floor (all exactly rounded by IEEE 754), the sine comes from a fixed polynomial instead of
// the platform's libm, and the build turns off fused multiply-add contraction. The committed
// assets/key.bmp is checked against a fresh run by the asset tests.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fixed_sine.h"

namespace {

constexpr int kWidth = 601;
constexpr int kHeight = 437;
constexpr int kSub = 4;  // samples per pixel along each axis (4 x 4 supersampling)
using tools::cosine;
using tools::kPi;
using tools::sine;

// ---------------------------------------------------------------------------------------------
// Arithmetic helpers

double radians(double degrees) {
  return degrees * kPi / 180.0;
}

double clamp01(double t) {
  return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
}

// Smooth 0..1 ramp between edge0 and edge1.
double smoothstep(double edge0, double edge1, double x) {
  const double t = clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3.0 - 2.0 * t);
}

// Integer hash to [0, 1): deterministic per-pixel grain for the stone surface.
double hash01(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                    static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return static_cast<double>(h >> 8) / 16777216.0;
}

struct Vec {
  double x = 0.0;
  double y = 0.0;
};

Vec operator+(Vec a, Vec b) {
  return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b) {
  return {a.x - b.x, a.y - b.y};
}
Vec operator*(Vec a, double k) {
  return {a.x * k, a.y * k};
}
double dot(Vec a, Vec b) {
  return a.x * b.x + a.y * b.y;
}
double cross(Vec a, Vec b) {
  return a.x * b.y - a.y * b.x;
}

// Rotation by `degrees`; with y pointing down a positive angle turns clockwise on screen.
Vec rotate(Vec v, double degrees) {
  const double c = cosine(radians(degrees));
  const double s = sine(radians(degrees));
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vec lerp(Vec a, Vec b, double t) {
  return a + (b - a) * t;
}

struct Rgb {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
};

Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb scale(Rgb c, double k) {
  return {c.r * k, c.g * k, c.b * k};
}

// Cubic Bezier flattened into `steps` segments (steps + 1 points, both ends included).
std::vector<Vec> bezier(Vec p0, Vec p1, Vec p2, Vec p3, int steps) {
  std::vector<Vec> out;
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const double u = 1.0 - t;
    out.push_back(p0 * (u * u * u) + p1 * (3.0 * u * u * t) + p2 * (3.0 * u * t * t) + p3 * (t * t * t));
  }
  return out;
}

// One round of Chaikin corner cutting on a closed outline: softens corners without losing the facets.
std::vector<Vec> chaikin(const std::vector<Vec>& pts) {
  std::vector<Vec> out;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const Vec a = pts[i];
    const Vec b = pts[(i + 1) % pts.size()];
    out.push_back(lerp(a, b, 0.25));
    out.push_back(lerp(a, b, 0.75));
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Shapes: a bounding box plus an inside test, combined freely and rasterised by Canvas::fill.

struct Box {
  double x0 = 0.0;
  double y0 = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;
};

Box bounds(const std::vector<Vec>& pts) {
  Box b{pts.front().x, pts.front().y, pts.front().x, pts.front().y};
  for (const Vec& p : pts) {
    b.x0 = std::min(b.x0, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x);
    b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

Box grow(Box b, double d) {
  return {b.x0 - d, b.y0 - d, b.x1 + d, b.y1 + d};
}

struct Shape {
  Box box;
  std::function<bool(Vec)> inside;
};

// Filled polygon, nonzero winding rule.
Shape polygon(std::vector<Vec> pts) {
  const Box box = bounds(pts);
  return {box, [pts = std::move(pts)](Vec p) {
            int winding = 0;
            const std::size_t n = pts.size();
            for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
              const Vec a = pts[j];
              const Vec b = pts[i];
              if (a.y <= p.y) {
                if (b.y > p.y && cross(b - a, p - a) > 0.0) ++winding;
              } else if (b.y <= p.y && cross(b - a, p - a) < 0.0) {
                --winding;
              }
            }
            return winding != 0;
          }};
}

Shape ellipse(Vec centre, double rx, double ry, double degrees = 0.0) {
  const double r = std::max(rx, ry);
  return {{centre.x - r, centre.y - r, centre.x + r, centre.y + r}, [=](Vec p) {
            const Vec q = rotate(p - centre, -degrees);
            return (q.x * q.x) / (rx * rx) + (q.y * q.y) / (ry * ry) <= 1.0;
          }};
}

double distance_to_segment(Vec p, Vec a, Vec b) {
  const Vec ab = b - a;
  const double len2 = dot(ab, ab);
  const double t = len2 > 0.0 ? clamp01(dot(p - a, ab) / len2) : 0.0;
  const Vec d = p - (a + ab * t);
  return std::sqrt(dot(d, d));
}

// A polyline drawn with a round pen of the given width.
Shape stroke(std::vector<Vec> pts, double width, bool closed = false) {
  if (closed) pts.push_back(pts.front());
  const Box box = grow(bounds(pts), width / 2.0 + 1.0);
  return {box, [pts = std::move(pts), half = width / 2.0](Vec p) {
            for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
              if (distance_to_segment(p, pts[i], pts[i + 1]) <= half) return true;
            }
            return false;
          }};
}

Shape line(Vec a, Vec b, double width) {
  return stroke({a, b}, width);
}

Shape intersect(Shape a, Shape b) {
  const Box box{std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0), std::min(a.box.x1, b.box.x1),
                std::min(a.box.y1, b.box.y1)};
  return {box, [a = std::move(a.inside), b = std::move(b.inside)](Vec p) { return a(p) && b(p); }};
}

Shape subtract(Shape a, Shape b) {
  return {a.box, [a = std::move(a.inside), b = std::move(b.inside)](Vec p) { return a(p) && !b(p); }};
}

Shape unite(Shape a, Shape b) {
  const Box box{std::min(a.box.x0, b.box.x0), std::min(a.box.y0, b.box.y0), std::max(a.box.x1, b.box.x1),
                std::max(a.box.y1, b.box.y1)};
  return {box, [a = std::move(a.inside), b = std::move(b.inside)](Vec p) { return a(p) || b(p); }};
}

Shape translate(Shape s, Vec by) {
  const Box box{s.box.x0 + by.x, s.box.y0 + by.y, s.box.x1 + by.x, s.box.y1 + by.y};
  return {box, [in = std::move(s.inside), by](Vec p) { return in(p - by); }};
}

// The band of the shape within `width` of its edge: used to outline composite shapes in one go,
// without lines where their parts overlap.
Shape border(Shape s, double width) {
  return {s.box, [in = std::move(s.inside), width](Vec p) {
            if (!in(p)) return false;
            for (int i = 0; i < 12; ++i) {
              const double a = radians(30.0 * i);
              if (!in(p + Vec{width * cosine(a), width * sine(a)})) return true;
            }
            return false;
          }};
}

// ---------------------------------------------------------------------------------------------
// The canvas: linear RGB in 0..255 doubles, quantised only when the bitmap is written.

using Paint = std::function<Rgb(Vec)>;

class Canvas {
 public:
  Canvas(int width, int height)
      : width_(width), height_(height), px_(static_cast<std::size_t>(width) * height) {}

  Rgb& at(int x, int y) { return px_[static_cast<std::size_t>(y) * width_ + x]; }

  // Paints every pixel of the whole canvas from `paint`, evaluated at pixel centres.
  void flood(const Paint& paint) {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) at(x, y) = paint({x + 0.5, y + 0.5});
    }
  }

  // Blends `paint` over the shape; edge pixels get the fraction of their subsamples inside it.
  void fill(const Shape& shape, const Paint& paint, double opacity = 1.0) {
    const std::vector<double> cover = coverage(shape);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const double a = cover[static_cast<std::size_t>(y) * width_ + x];
        if (a > 0.0) at(x, y) = mix(at(x, y), paint({x + 0.5, y + 0.5}), a * opacity);
      }
    }
  }

  void fill(const Shape& shape, Rgb colour, double opacity = 1.0) {
    fill(
        shape, [colour](Vec) { return colour; }, opacity);
  }

  // A soft drop shadow: the shape moved by `offset`, blurred by three box passes of `radius`.
  void shadow(const Shape& shape, Vec offset, int radius, Rgb colour, double opacity) {
    std::vector<double> cover = coverage(translate(shape, offset));
    for (int pass = 0; pass < 3; ++pass) {
      blur_rows(cover, radius);
      blur_columns(cover, radius);
    }
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const double a = cover[static_cast<std::size_t>(y) * width_ + x];
        if (a > 0.0) at(x, y) = mix(at(x, y), colour, a * opacity);
      }
    }
  }

  // 24-bit BI_RGB bitmap with a BITMAPINFOHEADER, rows bottom-up and padded to 4 bytes.
  std::vector<std::uint8_t> bmp() const {
    const std::uint32_t stride = (static_cast<std::uint32_t>(width_) * 3 + 3) & ~3u;
    const std::uint32_t image_size = stride * static_cast<std::uint32_t>(height_);
    const std::uint32_t offset = 14 + 40;
    std::vector<std::uint8_t> out;
    auto put16 = [&out](std::uint32_t v) {
      out.push_back(static_cast<std::uint8_t>(v & 0xff));
      out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
    };
    auto put32 = [&put16](std::uint32_t v) {
      put16(v & 0xffff);
      put16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    put32(offset + image_size);  // bfSize
    put32(0);                    // bfReserved1, bfReserved2
    put32(offset);               // bfOffBits
    put32(40);                   // biSize
    put32(static_cast<std::uint32_t>(width_));
    put32(static_cast<std::uint32_t>(height_));  // positive height: bottom-up rows
    put16(1);                                    // biPlanes
    put16(24);                                   // biBitCount
    put32(0);                                    // biCompression = BI_RGB
    put32(image_size);
    put32(2835);  // 72 dpi, in pixels per metre
    put32(2835);
    put32(0);  // biClrUsed
    put32(0);  // biClrImportant
    for (int y = height_ - 1; y >= 0; --y) {
      std::uint32_t written = 0;
      for (int x = 0; x < width_; ++x) {
        const Rgb& c = px_[static_cast<std::size_t>(y) * width_ + x];
        out.push_back(quantise(c.b));
        out.push_back(quantise(c.g));
        out.push_back(quantise(c.r));
        written += 3;
      }
      for (; written < stride; ++written) out.push_back(0);
    }
    return out;
  }

 private:
  static std::uint8_t quantise(double v) {
    const double c = v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v);
    return static_cast<std::uint8_t>(std::floor(c + 0.5));
  }

  std::vector<double> coverage(const Shape& shape) const {
    std::vector<double> cover(px_.size(), 0.0);
    const int x0 = std::max(0, static_cast<int>(std::floor(shape.box.x0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(shape.box.y0)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::floor(shape.box.x1)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::floor(shape.box.y1)));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        int hits = 0;
        for (int sy = 0; sy < kSub; ++sy) {
          for (int sx = 0; sx < kSub; ++sx) {
            const Vec p{x + (sx + 0.5) / kSub, y + (sy + 0.5) / kSub};
            if (shape.inside(p)) ++hits;
          }
        }
        cover[static_cast<std::size_t>(y) * width_ + x] = static_cast<double>(hits) / (kSub * kSub);
      }
    }
    return cover;
  }

  void blur_rows(std::vector<double>& v, int r) const {
    std::vector<double> line(static_cast<std::size_t>(width_));
    for (int y = 0; y < height_; ++y) {
      double* row = &v[static_cast<std::size_t>(y) * width_];
      for (int x = 0; x < width_; ++x) {
        double sum = 0.0;
        for (int k = std::max(0, x - r); k <= std::min(width_ - 1, x + r); ++k) sum += row[k];
        line[static_cast<std::size_t>(x)] = sum / (2 * r + 1);
      }
      std::copy(line.begin(), line.end(), row);
    }
  }

  void blur_columns(std::vector<double>& v, int r) const {
    std::vector<double> col(static_cast<std::size_t>(height_));
    for (int x = 0; x < width_; ++x) {
      for (int y = 0; y < height_; ++y) {
        double sum = 0.0;
        for (int k = std::max(0, y - r); k <= std::min(height_ - 1, y + r); ++k) {
          sum += v[static_cast<std::size_t>(k) * width_ + x];
        }
        col[static_cast<std::size_t>(y)] = sum / (2 * r + 1);
      }
      for (int y = 0; y < height_; ++y)
        v[static_cast<std::size_t>(y) * width_ + x] = col[static_cast<std::size_t>(y)];
    }
  }

  int width_;
  int height_;
  std::vector<Rgb> px_;
};

// ---------------------------------------------------------------------------------------------
// The picture. Light comes from the upper left; shadows fall to the lower right.

const Rgb kShadow{40, 52, 44};

// A soft vertical gradient, identical along each row so the game can paint over it predictably.
Rgb background(Vec p) {
  const Rgb top{226, 234, 224};
  const Rgb bottom{208, 221, 210};
  return mix(top, bottom, p.y / kHeight);
}

// A slightly tilted sheet of ruled paper with a dog-eared corner; kept inside (220,60)-(400,250).
void draw_paper(Canvas& canvas) {
  const double w = 116.0;
  const double h = 150.0;
  const double tilt = 7.0;
  const double fold = 26.0;
  const Vec centre{306.0, 150.0};
  // Sheet coordinates: u to the right, v downwards, origin at the sheet's top-left corner.
  auto at = [=](double u, double v) { return centre + rotate(Vec{u - w / 2, v - h / 2}, tilt); };
  auto sheet_uv = [=](Vec p) {
    const Vec q = rotate(p - centre, -tilt);
    return Vec{q.x + w / 2, q.y + h / 2};
  };

  const std::vector<Vec> outline{at(0, 0), at(w - fold, 0), at(w, fold), at(w, h), at(0, h)};
  const Shape sheet = polygon(outline);
  canvas.shadow(sheet, {5, 6}, 3, kShadow, 0.38);

  canvas.fill(sheet, [=](Vec p) {
    const Vec uv = sheet_uv(p);
    const double t = clamp01((uv.x + uv.y) / (w + h));
    return mix(Rgb{255, 255, 252}, Rgb{236, 236, 228}, t);
  });

  // Ruled lines and the red margin.
  const Rgb rule{160, 188, 228};
  for (double v = 30.0; v < h - 10.0; v += 10.0) {
    canvas.fill(line(at(6, v), at(w - 6, v), 1.0), rule, 0.9);
  }
  canvas.fill(line(at(22, 2), at(22, h - 2), 1.0), Rgb{232, 140, 140}, 0.9);

  // Three lines of handwriting: words of looping cursive strokes sitting on the rules.
  const Rgb ink{60, 72, 128};
  const std::vector<std::vector<double>> words{{18, 26, 14}, {30, 12, 24}, {22, 16}};
  for (std::size_t i = 0; i < words.size(); ++i) {
    const double base = 40.0 + 10.0 * static_cast<double>(i);
    double start = 30.0;
    for (const double length : words[i]) {
      std::vector<Vec> pts;
      for (double u = 0.0; u <= length; u += 0.5) {
        const double phase = 0.75 * u + 1.7 * static_cast<double>(i) + start;
        // A prolate cycloid: the pen runs back a little at the top of each stroke, closing a loop.
        pts.push_back(at(start + u - 2.4 * sine(phase), base - 2.8 - 2.2 * cosine(phase)));
      }
      canvas.fill(stroke(pts, 0.8), ink, 0.75);
      start += length + 6.0;
    }
  }

  // The folded-over corner: its shadow on the sheet, then the back of the flap.
  const std::vector<Vec> flap{at(w - fold, 0), at(w, fold), at(w - fold + 3, fold - 3)};
  canvas.fill(
      intersect(polygon({at(w - fold, 0), at(w, fold), at(w - fold + 4, fold + 4), at(w - fold - 2, 3)}),
                sheet),
      kShadow, 0.18);
  canvas.fill(polygon(flap), [=](Vec p) {
    const Vec uv = sheet_uv(p);
    const double t = clamp01((uv.x - (w - fold)) / fold);
    return mix(Rgb{222, 222, 214}, Rgb{246, 246, 240}, t);
  });
  canvas.fill(stroke(flap, 1.0, true), Rgb{150, 150, 142});
  canvas.fill(stroke(outline, 1.1, true), Rgb{140, 142, 136});
}

// A grey stone on the ground: round-ish shading, a lit top facet, a shaded flank, grain and cracks.
// Kept inside (50,210)-(220,370).
void draw_rock(Canvas& canvas) {
  const std::vector<Vec> corners{{66, 338},  {60, 306},  {70, 274},  {94, 250},  {126, 234},
                                 {160, 231}, {188, 243}, {204, 268}, {210, 300}, {205, 329},
                                 {190, 347}, {150, 353}, {102, 351}};
  const std::vector<Vec> outline = chaikin(corners);
  const Shape rock = polygon(outline);

  // Contact shadow on the ground.
  canvas.shadow(ellipse({137, 350}, 68, 8), {3, 0}, 3, kShadow, 0.45);

  const Vec centre{134, 284};
  const double light[3] = {-0.52, -0.62, 0.59};
  const Rgb stone{172, 168, 160};
  canvas.fill(rock, [=](Vec p) {
    const double nx = (p.x - centre.x) / 88.0;
    const double ny = (p.y - centre.y) / 78.0;
    const double r2 = std::min(nx * nx + ny * ny, 0.98);
    const double nz = std::sqrt(1.0 - r2);
    const double diffuse = std::max(0.0, nx * light[0] + ny * light[1] + nz * light[2]);
    const double grain = hash01(static_cast<int>(p.x), static_cast<int>(p.y), 7) - 0.5;
    return scale(stone, 0.50 + 0.62 * diffuse + 0.07 * grain);
  });

  // Facets: a flat lit top and a darker right flank, with soft ridges between them.
  const std::vector<Vec> top{{94, 250},  {126, 234}, {160, 231}, {188, 243},
                             {176, 266}, {132, 272}, {100, 264}};
  const std::vector<Vec> flank{{188, 243}, {204, 268}, {210, 300}, {205, 329},
                               {190, 347}, {172, 330}, {170, 296}, {176, 266}};
  const std::vector<Vec> left{{70, 274}, {94, 250}, {100, 264}, {92, 300}, {66, 338}, {60, 306}};
  canvas.fill(intersect(polygon(top), rock), Rgb{255, 255, 250}, 0.16);
  canvas.fill(intersect(polygon(flank), rock), Rgb{20, 20, 24}, 0.20);
  canvas.fill(intersect(polygon(left), rock), Rgb{255, 255, 250}, 0.07);
  canvas.fill(intersect(stroke({{100, 264}, {132, 272}, {176, 266}}, 1.6), rock), Rgb{236, 234, 226}, 0.30);
  canvas.fill(intersect(stroke({{176, 266}, {170, 296}, {172, 330}, {190, 347}}, 1.4), rock), Rgb{70, 68, 64},
              0.45);
  canvas.fill(intersect(stroke({{100, 264}, {92, 300}, {66, 338}}, 1.3), rock), Rgb{90, 88, 82}, 0.30);

  // Speckles: darker and lighter mineral spots scattered over the surface.
  for (int i = 0; i < 26; ++i) {
    const Vec p{72.0 + 130.0 * hash01(i, 1, 31), 244.0 + 100.0 * hash01(i, 2, 31)};
    const double r = 0.9 + 1.3 * hash01(i, 3, 31);
    const bool dark = (i % 3) != 0;
    canvas.fill(intersect(ellipse(p, r, r * 0.8), rock), dark ? Rgb{74, 72, 68} : Rgb{226, 224, 216},
                dark ? 0.5 : 0.45);
  }

  // Cracks: a dark groove with a thin lit lip below it.
  const std::vector<std::vector<Vec>> cracks{
      {{120, 272}, {124, 286}, {118, 298}, {125, 313}, {121, 326}},
      {{124, 286}, {138, 292}, {146, 290}},
      {{150, 232}, {147, 244}, {153, 252}},
      {{74, 318}, {86, 312}, {92, 316}},
      {{186, 300}, {194, 310}, {192, 322}},
  };
  for (const auto& crack : cracks) {
    std::vector<Vec> lip;
    for (const Vec& p : crack) lip.push_back(p + Vec{0.9, 1.1});
    canvas.fill(intersect(stroke(lip, 1.2), rock), Rgb{228, 226, 218}, 0.5);
    canvas.fill(intersect(stroke(crack, 1.5), rock), Rgb{52, 50, 48}, 0.85);
  }

  canvas.fill(stroke(outline, 2.0, true), Rgb{62, 60, 58});
}

// A pair of scissors standing upright: two steel blades crossing at a screw, red finger loops below.
// Kept inside (430,130)-(560,370).
void draw_scissors(Canvas& canvas) {
  const Vec pivot{492, 250};
  const double blade_length = 108.0;
  const double blade_width = 15.0;

  // A blade is described in its own frame: s along the blade from the pivot to the tip, t across it
  // towards the blunt back; the cutting edge is the line t = 0.
  struct Frame {
    Vec origin;
    Vec along;
    Vec across;
    Vec at(double s, double t) const { return origin + along * s + across * t; }
    Vec local(Vec p) const {
      const Vec d = p - origin;
      return {dot(d, along), dot(d, across)};
    }
  };
  auto frame = [&](double lean, double side) {
    const Vec along = rotate(Vec{0, -1}, lean);
    return Frame{pivot, along, Vec{-along.y, along.x} * side};
  };
  // The blade leaning right has its back facing right (outwards) and its cutting edge facing the other.
  const Frame right_blade = frame(9.5, 1.0);
  const Frame left_blade = frame(-9.5, -1.0);

  auto blade_outline = [&](const Frame& f) {
    std::vector<Vec> pts;
    // Back of the blade, a gentle convex curve from the heel to the tip.
    for (int i = 0; i <= 24; ++i) {
      const double u = static_cast<double>(i) / 24;
      const double s = 6.0 + (blade_length - 6.0) * u;
      const double t = blade_width * (1.0 - u) * (1.0 + 0.55 * u);
      pts.push_back(f.at(s, t));
    }
    pts.push_back(f.at(blade_length + 1.0, -0.6));  // the point
    pts.push_back(f.at(8.0, -0.6));
    // Heel: round the pivot on the cutting side, then the tang running back into the handle.
    pts.push_back(f.at(4.0, -8.0));
    pts.push_back(f.at(-6.0, -9.0));
    pts.push_back(f.at(-18.0, -5.0));
    pts.push_back(f.at(-22.0, 4.0));
    pts.push_back(f.at(-14.0, 12.0));
    pts.push_back(f.at(-2.0, blade_width));
    return pts;
  };

  // Finger loops and the shanks joining them to the blades. The blade leaning right continues through
  // the pivot into the loop on the left, and vice versa.
  const Vec left_loop{463, 318};
  const Vec right_loop{521, 318};
  const double left_tilt = 10.0;
  const double right_tilt = -10.0;
  const Rgb handle_red{206, 40, 44};
  const Rgb handle_dark{105, 16, 22};
  const Rgb steel_dark{66, 70, 78};

  auto loop_ring = [](Vec c, double tilt) {
    return subtract(ellipse(c, 23, 29, tilt), ellipse(c, 13.5, 19, tilt));
  };
  auto shank = [&](const Frame& f, Vec loop_centre, double tilt) {
    Vec a = f.at(-12.0, -6.5);
    Vec b = f.at(-12.0, 10.5);
    if (a.x > b.x) std::swap(a, b);  // a on the left, b on the right, whichever way the blade faces
    const Vec top = loop_centre + rotate(Vec{0, -25}, tilt);
    const Vec side = rotate(Vec{10.5, 0}, tilt);
    std::vector<Vec> pts = bezier(a, lerp(a, top - side, 0.5), top - side + Vec{0, -8}, top - side, 10);
    const std::vector<Vec> back =
        bezier(top + side, top + side + Vec{0, -8}, lerp(b, top + side, 0.5), b, 10);
    pts.insert(pts.end(), back.begin(), back.end());
    return polygon(pts);
  };

  const Shape front_handle = unite(loop_ring(left_loop, left_tilt), shank(right_blade, left_loop, left_tilt));
  const Shape rear_handle =
      unite(loop_ring(right_loop, right_tilt), shank(left_blade, right_loop, right_tilt));
  const Shape front_steel = polygon(blade_outline(right_blade));
  const Shape rear_steel = polygon(blade_outline(left_blade));

  canvas.shadow(unite(unite(front_handle, rear_handle), unite(front_steel, rear_steel)), {4, 5}, 2, kShadow,
                0.33);

  // Plastic: lit on the upper left of each ring, darker towards the lower right.
  auto plastic = [&](Vec c) {
    return [=](Vec p) {
      const Vec d = p - c;
      const double len = std::sqrt(dot(d, d)) + 1e-9;
      const double lit = (-0.6 * d.x - 0.8 * d.y) / len;
      return mix(scale(handle_red, 0.68), mix(handle_red, Rgb{250, 130, 130}, 0.45), 0.5 + 0.5 * lit);
    };
  };
  // Steel: a bright bevel along the cutting edge, darkening towards the back, brighter near the tip.
  auto steel = [&](const Frame& f, double brightness) {
    return [=](Vec p) {
      const Vec q = f.local(p);
      const double across = clamp01(q.y / blade_width);
      // The bevel runs along the cutting edge only, not round the heel at the pivot.
      const double bevel =
          (1.0 - smoothstep(0.0, 3.2, q.y)) * smoothstep(6.0, 14.0, q.x) * smoothstep(-1.5, 0.0, q.y);
      Rgb c = mix(Rgb{198, 204, 212}, Rgb{130, 136, 146}, across);
      c = mix(c, Rgb{244, 247, 250}, 0.85 * bevel);
      c = mix(c, Rgb{226, 230, 236}, 0.25 * clamp01(q.x / blade_length));
      return scale(c, brightness);
    };
  };

  // Rear piece first (leaning left, loop on the right), then the front piece over it.
  canvas.fill(rear_handle, plastic(right_loop));
  canvas.fill(border(rear_handle, 1.3), handle_dark);
  canvas.fill(rear_steel, steel(left_blade, 0.93));
  canvas.fill(border(rear_steel, 1.1), steel_dark);

  canvas.fill(front_handle, plastic(left_loop));
  canvas.fill(border(front_handle, 1.3), handle_dark);
  // The front blade casts a faint shadow onto the rear one where they overlap.
  canvas.fill(intersect(translate(front_steel, {1.5, 2.0}), rear_steel), kShadow, 0.25);
  canvas.fill(front_steel, steel(right_blade, 1.0));
  canvas.fill(border(front_steel, 1.1), steel_dark);

  // The pivot screw with its slot.
  const Shape screw = ellipse(pivot, 5.5, 5.5);
  canvas.fill(screw, [&](Vec p) {
    const double t = clamp01((p.x - pivot.x + p.y - pivot.y + 7.0) / 14.0);
    return mix(Rgb{240, 242, 246}, Rgb{118, 122, 130}, t);
  });
  canvas.fill(border(screw, 1.0), steel_dark);
  canvas.fill(line(pivot + Vec{-3.2, 3.2}, pivot + Vec{3.2, -3.2}, 1.3), steel_dark);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.bmp\n", argc > 0 ? argv[0] : "make_key_bmp");
    return 2;
  }
  Canvas canvas(kWidth, kHeight);
  canvas.flood(background);
  draw_paper(canvas);
  draw_rock(canvas);
  draw_scissors(canvas);

  const std::vector<std::uint8_t> bytes = canvas.bmp();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_key_bmp: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
