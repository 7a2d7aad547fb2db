#pragma once
// The direction angle of an epipolar line (VxFastPinholeEpipolarLine): the
// undirected line at twice its inclination, mirrored. With m the inclination
// of the direction (dx, dy) in (-pi/2, pi/2] (atan(dy / dx), pi/2 for a
// vertical line, 0 for no direction), o = (m + pi) 360 / pi reduced by 360
// while above 360, the angle is 360 - o, in [0, 360).
//
// Every line of a grid needs one, so the arctangent is our own and inline:
// atan(t) for 0 <= t <= 1 from its Taylor polynomial of degree 6 about the
// nearest multiple c of 1/128 (|t - c| <= 1/256, remainder below 1e-17; the
// coefficients follow from (1 + t^2) atan'(t) = 1). No division; exact at
// t = 0 and t = 1, elsewhere within a few units in the last place.

namespace vx_epipolar_direction {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kHalfPi = 1.5707963267948966;
// 360 / pi: o = (m + pi) 360 / pi as one multiplication (the same results at
// the special inclinations 0, +-pi/4 and +-pi/2; elsewhere within an ulp).
inline constexpr double kDegreesOfTwiceTheAngle = 360.0 / kPi;

// atan(j / 128), j = 0 ... 128, each the double nearest the true value.
inline constexpr double kAtanOfSteps[129] = {
    0.0, 0.007812341060101111, 0.015623728620476831, 0.023433209879467586,
    0.031239833430268277, 0.03904264995516699, 0.046840712915969654, 0.05463307923935948,
    0.06241880999595735, 0.07019697107187052, 0.0779666338315423, 0.08572687577074481,
    0.09347678115858947, 0.10121544166746667, 0.10894195698986579, 0.11665543544106935,
    0.12435499454676144, 0.13203976161463876, 0.13970887428916365, 0.14736148108865163,
    0.15499674192394097, 0.16261382859794857, 0.1702119252854744, 0.17779022899267607,
    0.18534794999569476, 0.19288431225797467, 0.2003985538258785, 0.207889927202263,
    0.21535769969773805, 0.22280115375939452, 0.23021958727684372, 0.23761231386547124,
    0.24497866312686414, 0.2523179808864272, 0.2596296294082575, 0.26691298758740045,
    0.2741674511196588, 0.28139243264917846, 0.2885873618940774, 0.29575168575043154,
    0.3028848683749714, 0.30998639124688343, 0.31705575320914703, 0.3240924704898717,
    0.3310960767041321, 0.33806612283682547, 0.34500217720710513, 0.3519038254149648,
    0.35877067027057225, 0.3656023317069669, 0.3723984466767542, 0.3791586690334418,
    0.38588266939807375, 0.3925701350118286, 0.39922076957525254, 0.4058342930748041,
    0.4124104415973873, 0.41894896713355284, 0.42544963737004227, 0.4319122354723482,
    0.43833655985795783, 0.44472242396093936, 0.4510696559885235, 0.4573780986703208,
    0.4636476090008061, 0.46987805797568694, 0.4760693303227612, 0.48222132422785374,
    0.48833395105640554, 0.49440713507127537, 0.5004408131472942, 0.5064349344830967,
    0.5123894603107377, 0.518304363603578, 0.5241796287829132, 0.5300152514237931,
    0.5358112379604637, 0.541567605391845, 0.5472843809874369, 0.5529616019940283,
    0.5585993153435624, 0.5641975773624976, 0.5697564534829784, 0.5752760179561178,
    0.5807563535676704, 0.5861975513563606, 0.5915997103351114, 0.5969629372154015,
    0.6022873461349642, 0.6075730583890224, 0.6128202021652414, 0.6180289122825618,
    0.6231993299340659, 0.6283316024340097, 0.6334258829691446, 0.6384823303544376,
    0.6435011087932844, 0.6484823876423006, 0.6534263411807619, 0.658333148384756,
    0.6632029927060933, 0.6680360618560202, 0.6728325475937632, 0.6775926455199252,
    0.6823165548747481, 0.687004478341245, 0.6916566218531999, 0.6962731944080236,
    0.7008544078844502, 0.705400476865049, 0.7099116184635249, 0.714388052156769,
    0.7188299996216245, 0.7232376845763179, 0.7276113326265107, 0.7319511711159166,
    0.7362574289814281, 0.7405303366126927, 0.7447701257160751, 0.7489770291829414,
    0.7531512809621944, 0.7572931159369924, 0.7614027698055784, 0.7654804789661445,
    0.7695264804056583, 0.7735410115925735, 0.7775243103733478, 0.7814766148726883,
    0.7853981633974483,
};

struct AtanTaylorTable {
    double coefficient[129][7];  // of (t - j / 128)^k, k = 0 ... 6
};

constexpr AtanTaylorTable MakeAtanTaylorTable()
{
    AtanTaylorTable table{};
    for (int j = 0; j <= 128; ++j) {
        // g_k, the Taylor coefficients of atan' = 1 / (1 + t^2) about c:
        // q g_k + 2 c g_(k-1) + g_(k-2) = (k == 0), q = 1 + c^2.
        const double c = j / 128.0, q = 1.0 + c * c;
        double g[6] = {};
        for (int k = 0; k < 6; ++k)
            g[k] = ((k == 0 ? 1.0 : 0.0) - (k >= 1 ? 2.0 * c * g[k - 1] : 0.0) - (k >= 2 ? g[k - 2] : 0.0)) / q;
        table.coefficient[j][0] = kAtanOfSteps[j];
        for (int k = 0; k < 6; ++k)
            table.coefficient[j][k + 1] = g[k] / (k + 1);
    }
    return table;
}

inline constexpr AtanTaylorTable kAtanTaylor = MakeAtanTaylorTable();

// atan(t) for 0 <= t <= 1 (values outside, NaN included, are taken as the
// nearer end).
inline double AtanOfRatio(double t)
{
    if (!(t >= 0.0))
        t = 0.0;
    else if (t > 1.0)
        t = 1.0;
    const int j = static_cast<int>(t * 128.0 + 0.5);
    const double u = t - j * (1.0 / 128.0);
    const double* a = kAtanTaylor.coefficient[j];
    // Estrin's scheme: short chains of dependent operations.
    const double u2 = u * u;
    const double p12 = a[1] + a[2] * u, p34 = a[3] + a[4] * u, p56 = a[5] + a[6] * u;
    return a[0] + (p12 + (p34 + p56 * u2) * u2) * u;
}

// The angle of the direction (dx, dy) when ratio is min(|dx|, |dy|) /
// max(|dx|, |dy|) (1 when they are equal, 0 when both are 0), computed by
// the caller, who may have the reciprocals at hand.
inline double DirectionAngleOfRatio(double dx, double dy, double ratio)
{
    double m = AtanOfRatio(ratio);
    const double ax = dx < 0.0 ? -dx : dx, ay = dy < 0.0 ? -dy : dy;
    if (ay > ax)
        m = kHalfPi - m;
    if (dx != 0.0 && dy != 0.0 && (dx < 0.0) != (dy < 0.0))
        m = -m;
    double o = (m + kPi) * kDegreesOfTwiceTheAngle;
    if (o > 360.0)  // o <= 540: one turn at most
        o -= 360.0;
    return 360.0 - o;
}

}  // namespace vx_epipolar_direction
