/*
 * Turns a blend parameter into one weight per motion, written to a caller-owned array of n floats.
 * One dimension interpolates between neighbouring thresholds, while Weights2D picks between the
 * directional and the freeform method. The type names convert both ways, and an unknown name
 * yields nullopt.
 */
#include "engine/animation/BlendTree.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
float Len(Vector2 a) { return std::sqrt(Dot(a, a)); }

void Normalise(float* w, int32_t n) {
    float sum = 0;
    for (int32_t i = 0; i < n; ++i) sum += w[i];
    // With no positive total the weights stay as they are, which avoids dividing by zero.
    if (sum <= 0) return;
    for (int32_t i = 0; i < n; ++i) w[i] /= sum;
}

}  // namespace

std::string_view BlendTreeTypeName(BlendTreeType type) {
    switch (type) {
        case BlendTreeType::Simple1D: return "Simple1D";
        case BlendTreeType::SimpleDirectional2D: return "SimpleDirectional2D";
        case BlendTreeType::FreeformCartesian2D: return "FreeformCartesian2D";
    }
    return "Simple1D";
}

std::optional<BlendTreeType> BlendTreeTypeFromName(std::string_view name) {
    if (name == "Simple1D") return BlendTreeType::Simple1D;
    if (name == "SimpleDirectional2D") return BlendTreeType::SimpleDirectional2D;
    if (name == "FreeformCartesian2D") return BlendTreeType::FreeformCartesian2D;
    return std::nullopt;
}

// Thresholds must be in ascending order. Values outside the range clamp to the end motions. For
// thresholds 0, 2, 6 and v = 3, a is 0.25, giving weights 0, 0.75, 0.25.
void BlendTree::Weights1D(const float* t, int32_t n, float v, float* w) {
    for (int32_t i = 0; i < n; ++i) w[i] = 0;
    if (n <= 0) return;
    if (v <= t[0] || n == 1) {
        w[0] = 1;
        return;
    }
    if (v >= t[n - 1]) {
        w[n - 1] = 1;
        return;
    }
    for (int32_t i = 0; i + 1 < n; ++i) {
        if (v >= t[i] && v <= t[i + 1]) {
            const float span = t[i + 1] - t[i];
            const float a = span > 0 ? (v - t[i]) / span : 0;
            w[i] = 1 - a;
            w[i + 1] = a;
            return;
        }
    }
}

void BlendTree::WeightsFreeformCartesian(const Vector2* p, int32_t n, Vector2 x, float* w) {
    for (int32_t i = 0; i < n; ++i) {
        float h = 1;
        const Vector2 pix{x.x - p[i].x, x.y - p[i].y};
        // Each other point j lowers the weight of i as x moves from i towards j, and the smallest
        // result wins. With points (0,0) and (1,0) and x = (0.25,0), the weights are 0.75 and
        // 0.25.
        for (int32_t j = 0; j < n && h > 0; ++j) {
            if (j == i) continue;
            const Vector2 pij{p[j].x - p[i].x, p[j].y - p[i].y};
            const float sq = Dot(pij, pij);
            // Coincident points have no direction between them, so they are skipped; they end up
            // with equal weights.
            if (sq <= 1e-12f) continue;
            h = std::fmin(h, Mathf::Clamp01(1 - Dot(pix, pij) / sq));
        }
        w[i] = h;
    }
    Normalise(w, n);
}

void BlendTree::WeightsSimpleDirectional(const Vector2* p, int32_t n, Vector2 x, float* w) {
    for (int32_t i = 0; i < n; ++i) w[i] = 0;
    if (n <= 0) return;
    int32_t centre = -1;
    for (int32_t i = 0; i < n; ++i)
        if (Len(p[i]) < 1e-5f) centre = i;
    const float lx = Len(x);
    if (lx < 1e-5f) {
        if (centre >= 0) w[centre] = 1;
        else for (int32_t i = 0; i < n; ++i) w[i] = 1.f / float(n);
        return;
    }
    // The directions nearest to the point's on each side.
    int32_t left = -1, right = -1;
    // 10 exceeds the largest angle atan2 can return, so the first candidate on a side is taken.
    float bestL = 10, bestR = 10;
    for (int32_t i = 0; i < n; ++i) {
        if (i == centre) continue;
        float a = std::atan2(Cross(x, p[i]), Dot(x, p[i]));  // signed angle from x to p[i]
        // An angle of exactly zero passes both tests, making left equal right, which the
        // single-direction branch below handles.
        if (a >= 0 && a < bestL) { bestL = a; left = i; }
        if (a <= 0 && -a < bestR) { bestR = -a; right = i; }
    }
    if (left < 0 && right < 0) {
        if (centre >= 0) w[centre] = 1;
        return;
    }
    if (left < 0 || right < 0 || left == right || bestL + bestR >= Mathf::PI - 1e-4f) {
        // No pair spans the point within half a turn: lean on the nearest direction.
        const int32_t k = (right < 0 || (left >= 0 && bestL <= bestR)) ? left : right;
        const float along = Mathf::Clamp01(Dot(x, p[k]) / Dot(p[k], p[k]));
        w[k] = along;
        if (centre >= 0) w[centre] = 1 - along;
        else w[k] = 1;
        return;
    }
    // x = a * p[left] + b * p[right]
    const Vector2 pa = p[left], pb = p[right];
    // Nonparallel directions are needed here, which the earlier branch ensures. For pa = (0,1), pb
    // = (1,0), x = (0.25,0.5), det is -1, a is 0.5, b is 0.25 and a centre motion gets 0.25.
    const float det = Cross(pa, pb);
    float a = Cross(x, pb) / det;
    float b = Cross(pa, x) / det;
    a = std::fmax(a, 0.f);
    b = std::fmax(b, 0.f);
    const float s = a + b;
    // Without a centre, or beyond the line joining the two points, the pair is scaled to sum to 1.
    if (centre < 0 || s >= 1) {
        w[left] = s > 0 ? a / s : 0.5f;
        w[right] = s > 0 ? b / s : 0.5f;
    } else {
        w[left] = a;
        w[right] = b;
        w[centre] = 1 - s;
    }
}

void BlendTree::Weights2D(BlendTreeType type, const Vector2* p, int32_t n, Vector2 x, float* w) {
    // Any type other than SimpleDirectional2D takes the freeform path.
    if (type == BlendTreeType::SimpleDirectional2D) WeightsSimpleDirectional(p, n, x, w);
    else WeightsFreeformCartesian(p, n, x, w);
}

}  // namespace engine
