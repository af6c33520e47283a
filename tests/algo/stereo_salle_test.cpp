// The stereo simulator's room model: tap dumps of the built-in rooms, the
// image-source expansion checked against plain vector geometry, the line
// helpers and the room queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "Communs/SimulStereo/Stereo.h"

namespace {

constexpr double kPi = 3.141592653589793;
using Coord = CStereo::Coord;
using Reflexion = CStereo::Reflexion;

// Plane units to the setters' 0..1 coordinates.
float U(double x) { return static_cast<float>((x + 7.0) / 14.0); }

struct Placement {
    double sx, sy;    // source 0
    double m0x, m0y;  // microphone 0
    double m1x, m1y;  // microphone 1
    double e;         // microphone 0 faces pi/2 + e/2, microphone 1 pi/2 - e/2
};

class Salle : public ::testing::Test {
protected:
    void SetUp() override {
        s = std::make_unique<CStereo>();
        ASSERT_EQ(s->Init(44100.0f, 44), 0);
        s->ActivationSource(0, 1);
    }
    void TearDown() override { s->Fin(); }

    // Places source 0 and both microphones, selects the room, and runs the
    // smoothing until every value has settled.
    void Place(const Placement& p, int room, float speed) {
        s->SetPositionMicro(U(p.m0x), U(p.m0y), U(p.m1x), U(p.m1y), static_cast<float>(p.e));
        s->SetPositionSource(U(p.sx), U(p.sy), 0);
        // A new room makes the positions jump; the same room lets them glide.
        s->SetRoom(room == 0 ? 1 : 0, speed, 0, 0.0f, 0);
        s->SetRoom(room, speed, 0, 0.0f, 0);
        Settle();
    }
    void Settle() {
        for (int k = 0; k < 10000 && s->EnMouvement(); ++k) s->LissagePosition();
        ASSERT_FALSE(s->EnMouvement());
    }

    std::unique_ptr<CStereo> s;
};

// ---------------------------------------------------------------------------
// Tap dumps

TEST_F(Salle, Room3DumpGivesDirectPathAndThreeFirstOrderReflections) {
    // Source at (0, 3.5), microphone 0 at (-1.4, 0) facing pi, sound speed 990.
    Place({0.0, 3.5, -1.4, 0.0, 1.4, 0.0, kPi}, 3, 990.0f);
    ASSERT_EQ(s->RetourneNbrTaps(0, 0), 13);
    struct Attendu {
        int order, wall;
        double ms, gain;
    };
    const Attendu attendus[4] = {{0, -1, 3.81, 0.446}, {1, 0, 20.1, 0.140}, {1, 1, 16.7, 0.123}, {1, 2, 22.2, 0.045}};
    for (int t = 0; t < 4; ++t) {
        const Reflexion r = s->RetourneTap(0, 0, t);
        EXPECT_EQ(r.order, attendus[t].order) << t;
        EXPECT_EQ(r.wall, attendus[t].wall) << t;
        EXPECT_NEAR(r.delayMs, attendus[t].ms, 0.05) << t;
        EXPECT_NEAR(r.gain, attendus[t].gain, 0.0015) << t;
    }
    // The nine second-order taps are in the list, in parent then wall order, silent.
    for (int t = 4; t < 13; ++t) {
        const Reflexion r = s->RetourneTap(0, 0, t);
        EXPECT_EQ(r.order, 2) << t;
        EXPECT_EQ(r.wall, (t - 4) % 3) << t;
        EXPECT_EQ(r.gain, 0.0f) << t;
    }
    // Exact direct path: 1.2565 m at 330 m/s.
    const double r = std::hypot(1.4, 3.5) / 3.0;
    EXPECT_NEAR(s->RetourneTap(0, 0, 0).delayMs, r * 1000.0 / 330.0, 1e-4);
}

TEST_F(Salle, Room3SecondOrderPathOverTheLeftThenTheRightWall) {
    Place({-6.0, 1.0, 3.0, 0.0, -3.0, 0.0, 0.0}, 3, 990.0f);
    ASSERT_EQ(s->RetourneNbrTaps(0, 0), 13);
    const Reflexion r = s->RetourneTap(0, 0, 6);
    EXPECT_EQ(r.order, 2);
    EXPECT_EQ(r.wall, 2);
    EXPECT_NEAR(r.delayMs, 33.8, 0.1);
    EXPECT_NEAR(r.gain, 0.087, 0.001);
}

TEST_F(Salle, EveryRoomGivesOnePlusNPlusNSquaredTaps) {
    const int murs[CStereo::kNbrSalles] = {0, 1, 2, 3, 4, 2, 3, 4};
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> pos(-6.5, 6.5);
    for (int room = 0; room < CStereo::kNbrSalles; ++room) {
        for (int k = 0; k < 20; ++k) {
            Placement p{pos(gen), pos(gen), pos(gen), pos(gen), pos(gen), pos(gen), pos(gen)};
            Place(p, room, 330.0f);
            const int n = murs[room];
            EXPECT_EQ(s->RetourneNbrMurs(), n) << room;
            for (int m = 0; m < 2; ++m) {
                ASSERT_EQ(s->RetourneNbrTaps(m, 0), 1 + n + n * n) << room;
                for (int t = 0; t < 1 + n + n * n; ++t) {
                    const Reflexion r = s->RetourneTap(m, 0, t);
                    EXPECT_EQ(r.order, t == 0 ? 0 : (t <= n ? 1 : 2)) << room << " " << t;
                    EXPECT_EQ(r.wall, t == 0 ? -1 : (t <= n ? t - 1 : (t - 1 - n) % n)) << room << " " << t;
                    EXPECT_GE(r.gain, 0.0f);
                    if (r.gain > 0.0f) {
                        EXPECT_GT(r.delayMs, 0.0f);
                    } else if (t > 0) {
                        EXPECT_EQ(r.delayMs, 0.0f);
                    }
                }
            }
        }
    }
}

TEST_F(Salle, FreeFieldHasTheDirectPathOnly) {
    Place({2.0, 3.0, -1.0, 0.0, 1.0, 0.0, 0.0}, 0, 330.0f);
    ASSERT_EQ(s->RetourneNbrTaps(0, 0), 1);
    ASSERT_EQ(s->RetourneNbrTaps(1, 0), 1);
    EXPECT_NEAR(s->RetourneTap(0, 0, 0).delayMs, std::hypot(3.0, 3.0) * 1000.0 / 330.0, 1e-3);
}

// ---------------------------------------------------------------------------
// The expansion against vector geometry

struct V {
    double x, y;
};
V Sub(V a, V b) { return {a.x - b.x, a.y - b.y}; }
double Cross(V a, V b) { return a.x * b.y - a.y * b.x; }
double Dist(V a, V b) { return std::hypot(a.x - b.x, a.y - b.y); }

V Reflect(V p, V a, V b) {
    const V d = Sub(b, a);
    const double l2 = d.x * d.x + d.y * d.y;
    const double t = ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / l2;
    return {2.0 * (a.x + t * d.x) - p.x, 2.0 * (a.y + t * d.y) - p.y};
}

// Where segment p->q crosses segment a->b, both strictly inside (a margin
// keeps the test off the rounding edge); false when they do not cross.
bool Crossing(V p, V q, V a, V b, V* hit, double margin, bool* marginal) {
    const V r = Sub(q, p), s = Sub(b, a);
    const double den = Cross(r, s);
    if (std::fabs(den) < 1e-12) return false;
    const double t = Cross(Sub(a, p), s) / den;
    const double u = Cross(Sub(a, p), r) / den;
    *hit = {p.x + t * r.x, p.y + t * r.y};
    const bool inside = t > 0.0 && t < 1.0 && u > 0.0 && u < 1.0;
    const bool sur = t > margin && t < 1.0 - margin && u > margin && u < 1.0 - margin;
    if (inside != sur) *marginal = true;
    return inside;
}

TEST_F(Salle, Room3TapsMatchMirrorImagesAndSegmentCrossings) {
    // Room 3, s = 0: walls as drawn; every point of the -7..7 square is inside,
    // on the reflecting side of every wall.
    const V wa[3] = {{-20, -10}, {-7, 10}, {7, 10}};
    const V wb[3] = {{-7, 10}, {7, 10}, {20, -10}};
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> pos(-6.5, 6.5);
    std::uniform_real_distribution<double> ang(0.0, kPi);
    int entendus1 = 0, entendus2 = 0, verifies = 0;
    for (int k = 0; k < 300; ++k) {
        const Placement p{pos(gen), pos(gen), pos(gen), pos(gen), pos(gen), pos(gen), 2.0 * ang(gen) - kPi};
        if (Dist({p.sx, p.sy}, {p.m0x, p.m0y}) < 0.8 || Dist({p.sx, p.sy}, {p.m1x, p.m1y}) < 0.8) continue;
        Place(p, 3, 330.0f);
        const Coord m = s->PositionMicro(0, 1);
        const Coord src = s->PositionSource(0, 1);
        const V M{m.x, m.y}, S{src.x, src.y};
        const double mu = s->AngleMicro(0, 1);
        bool marginal = false;
        bool parentEntendu[3];
        V image1[3];
        for (int l = 0; l < 3; ++l) {
            image1[l] = Reflect(S, wa[l], wb[l]);
            V h1;
            const bool voit = Crossing(M, image1[l], wa[l], wb[l], &h1, 1e-4, &marginal);
            const Reflexion r = s->RetourneTap(0, 0, 1 + l);
            parentEntendu[l] = voit;
            if (marginal) break;
            // Heard exactly when the path from the microphone to the image crosses the wall segment.
            EXPECT_EQ(r.gain > 0.0f, voit) << k << " wall " << l;
            if (voit) {
                ++entendus1;
                EXPECT_NEAR(r.delayMs, Dist(M, image1[l]) * 1000.0 / 330.0, 2e-3) << k;
                // Gain: directivity cos(delta / 2) capped at 0.99, over the distance in metres.
                EXPECT_LE(r.gain * Dist(M, image1[l]), 0.99 + 1e-4);
            }
        }
        if (marginal) continue;
        for (int l1 = 0; l1 < 3 && !marginal; ++l1) {
            for (int l2 = 0; l2 < 3; ++l2) {
                const Reflexion r = s->RetourneTap(0, 0, 4 + 3 * l1 + l2);
                if (l1 == l2 || !parentEntendu[l1]) {
                    EXPECT_EQ(r.gain, 0.0f) << k;
                    continue;
                }
                // The first image lies outside the room; it reflects across wall l2
                // only from that wall's reflecting side (the inside, where the origin is).
                const double cote = Cross(Sub(wb[l2], wa[l2]), Sub(image1[l1], wa[l2]));
                const double coteOrigine = Cross(Sub(wb[l2], wa[l2]), Sub(V{0, 0}, wa[l2]));
                const V image2 = Reflect(image1[l1], wa[l2], wb[l2]);
                V h2, h1;
                bool voit = cote * coteOrigine >= 0.0 && Crossing(M, image2, wa[l2], wb[l2], &h2, 1e-4, &marginal);
                voit = voit && Crossing(h2, image1[l1], wa[l1], wb[l1], &h1, 1e-4, &marginal);
                if (marginal) break;
                EXPECT_EQ(r.gain > 0.0f, voit) << k << " walls " << l1 << " " << l2;
                if (voit) {
                    ++entendus2;
                    EXPECT_NEAR(r.delayMs, Dist(M, image2) * 1000.0 / 330.0, 5e-3) << k;
                }
            }
        }
        // Directivity of the direct path, from the angle between the axis and the source.
        const Reflexion d = s->RetourneTap(0, 0, 0);
        const double theta = std::atan2(S.y - M.y, S.x - M.x);
        double delta = std::remainder(theta - mu, 2.0 * kPi);
        const double g = std::min(0.99, std::cos(delta / 2.0));
        if (g > 0.0) {
            ++verifies;
            EXPECT_NEAR(d.gain, g / Dist(M, S), 2e-4) << k;
        }
    }
    // The draw really exercises both orders.
    EXPECT_GT(entendus1, 200);
    EXPECT_GT(entendus2, 20);
    EXPECT_GT(verifies, 200);
}

TEST_F(Salle, MirrorImagesOfSlantedWallsAreReflections) {
    Place({0.0, 2.0, -1.0, 0.0, 1.0, 0.0, 0.0}, 3, 330.0f);
    const V wa[3] = {{-20, -10}, {-7, 10}, {7, 10}};
    const V wb[3] = {{-7, 10}, {7, 10}, {20, -10}};
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> pos(-6.5, 6.5);
    for (int k = 0; k < 100; ++k) {
        CStereo::PointImage from{0, -1, -1, Coord{static_cast<float>(pos(gen)), static_cast<float>(pos(gen)), 0, 0}, 1};
        for (int l = 0; l < 3; ++l) {
            CStereo::PointImage to{};
            ASSERT_EQ(s->CalculImage(&from, &to, l), 1);
            const V q = Reflect({from.position.x, from.position.y}, wa[l], wb[l]);
            EXPECT_NEAR(to.position.x, q.x, 1e-4);
            EXPECT_NEAR(to.position.y, q.y, 1e-4);
            // The image is behind the wall: it has no image across the same wall's far side.
            CStereo::PointImage back{};
            EXPECT_EQ(s->CalculImage(&to, &back, l), 0);
            EXPECT_EQ(back.valid, 0);
        }
    }
}

// The first reflections follow the walls wherever the studio size puts them: every heard
// first-order tap of room 3 is as long as the path from its mirror image across the
// wall, as placed, to the microphone, at each size and after going back to an earlier one.
TEST_F(Salle, FirstReflectionsFollowTheWallsTheStudioSizePlaces) {
    Place({1.0, 2.0, -1.5, -1.0, 2.5, -1.5, 0.4}, 3, 330.0f);
    int entendus = 0;
    for (const float taille : {0.0f, 0.45f, 0.9f, 0.2f, 0.0f}) {
        SCOPED_TRACE(taille);
        s->SetStudioSize(taille);
        Settle();
        const Coord src = s->PositionSource(0, 1);
        for (int m = 0; m < 2; ++m) {
            const Coord mic = s->PositionMicro(m, 1);
            for (int l = 0; l < 3; ++l) {
                Coord a, b;
                ASSERT_EQ(s->RetournePointsMur(l, &a, &b), 0);
                const CStereo::Reflexion r = s->RetourneTap(m, 0, 1 + l);
                if (r.gain <= 0.0f) continue;
                ++entendus;
                const V image = Reflect({src.x, src.y}, {a.x, a.y}, {b.x, b.y});
                EXPECT_NEAR(r.delayMs, Dist({mic.x, mic.y}, image) * 1000.0 / 330.0, 2e-3) << m << " " << l;
            }
        }
    }
    EXPECT_GE(entendus, 15);
}

// ---------------------------------------------------------------------------
// Directivity, distance and obstruction

TEST_F(Salle, DirectivityFrontBehindAndZeroDistance) {
    Place({0.0, 3.0, 0.0, 0.0, 3.0, -3.0, 0.0}, 0, 330.0f);  // microphone 0 faces pi/2
    CStereo::PointImage devant{0, -1, -1, Coord{0.0f, 3.0f, 0, 0}, 1};
    CStereo::PointImage derriere{0, -1, -1, Coord{0.0f, -3.0f, 0, 0}, 1};
    CStereo::PointImage dessus{0, -1, -1, Coord{0.0f, 0.0f, 0, 0}, 1};
    const Coord micro{0.0f, 0.0f, 0, 0};
    Reflexion r{};
    s->CalculDelai(&devant, &r, micro, static_cast<float>(kPi / 2));
    EXPECT_NEAR(r.gain, 0.99 / 3.0, 1e-6);  // straight ahead: capped at 0.99
    EXPECT_NEAR(r.delayMs, 3.0 * 3.030303, 1e-4);
    s->CalculDelai(&derriere, &r, micro, static_cast<float>(kPi / 2));
    EXPECT_NEAR(r.gain, 0.0, 1e-7);  // straight behind: cos(pi / 2)
    s->CalculDelai(&dessus, &r, micro, static_cast<float>(kPi / 2));
    EXPECT_EQ(r.gain, 1.0f);
    EXPECT_EQ(r.delayMs, 0.0f);
    // A microphone above or below: the angle folds so that left and right
    // mirror images below the axis get the directivity of their direction.
    const float sous[2][2] = {{-2.0f, -2.0f}, {2.0f, -2.0f}};
    for (const auto& q : sous) {
        CStereo::PointImage im{0, -1, -1, Coord{q[0], q[1], 0, 0}, 1};
        s->CalculDelai(&im, &r, micro, static_cast<float>(kPi / 2));
        EXPECT_NEAR(r.gain, std::cos(0.75 * kPi / 2.0) / std::hypot(2.0, 2.0), 1e-6);
    }
}

// Every direction around a microphone, for axes all round: the gain is the cosine of half
// the angle between the axis and the way to the image, at most 0.99, over the distance in
// metres; the delay is that distance at 330 m/s.
TEST_F(Salle, DirectivityFollowsHalfTheAngleToTheAxisInEveryDirection) {
    Place({0.0, 3.0, 0.0, 0.0, 3.0, -3.0, 0.0}, 0, 330.0f);
    const Coord micro{0.5f, -0.25f, 0, 0};
    for (const double axe : {kPi / 2, 0.0, 0.3, kPi, 2.5, -1.0, 4.0}) {
        for (int k = 0; k < 24; ++k) {
            SCOPED_TRACE(::testing::Message() << "axis " << axe << ", direction " << k);
            const double a = 2.0 * kPi * k / 24.0, distance = 1.0 + 0.25 * (k % 5);
            const Coord q{static_cast<float>(micro.x + distance * std::cos(a)),
                          static_cast<float>(micro.y + distance * std::sin(a)), 0, 0};
            CStereo::PointImage im{0, -1, -1, q, 1};
            Reflexion r{};
            s->CalculDelai(&im, &r, micro, static_cast<float>(axe));
            const double dx = q.x - micro.x, dy = q.y - micro.y, d = std::hypot(dx, dy);
            const double cosinus =
                (std::cos(static_cast<float>(axe)) * dx + std::sin(static_cast<float>(axe)) * dy) / d;
            const double g = std::min(0.99, std::sqrt(std::max(0.0, 0.5 * (1.0 + cosinus))));
            EXPECT_NEAR(r.gain, g / d, 1e-6);
            EXPECT_NEAR(r.delayMs, d * 3.030303, 1e-4);
        }
    }
}

TEST_F(Salle, SoundSpeedScalesDelaysAndGains) {
    Place({1.0, 4.0, -1.0, 0.0, 1.0, 0.0, 0.0}, 3, 330.0f);
    Reflexion lent[13];
    for (int t = 0; t < 13; ++t) lent[t] = s->RetourneTap(0, 0, t);
    Place({1.0, 4.0, -1.0, 0.0, 1.0, 0.0, 0.0}, 3, 990.0f);
    for (int t = 0; t < 13; ++t) {
        const Reflexion r = s->RetourneTap(0, 0, t);
        EXPECT_NEAR(r.delayMs * 3.0, lent[t].delayMs, 1e-3) << t;
        EXPECT_NEAR(r.gain, 3.0 * lent[t].gain, 1e-5) << t;
    }
    // Below 155 the speed is raised to 155.
    s->SetRoom(3, 20.0f, 0, 0.0f, 0);
    EXPECT_EQ(s->SoundSpeed(1), 155.0f);
}

TEST_F(Salle, Room7PartitionBlocksTheDirectPath) {
    Place({-1.5, 2.0, -1.5, -0.5, 2.0, -2.0, 0.0}, 7, 330.0f);
    ASSERT_EQ(s->RetourneNbrTaps(0, 0), 21);
    EXPECT_EQ(s->RetourneTap(0, 0, 0).gain, 0.0f);
    // Without the partition in the way the direct path is heard.
    Place({-1.5, 2.0, -1.5, 1.4, 2.0, -2.0, 0.0}, 7, 330.0f);
    EXPECT_GT(s->RetourneTap(0, 0, 0).gain, 0.0f);
}

TEST_F(Salle, ClosedRoom4FrontWallReflectsTheInside) {
    Place({0.0, -4.0, -1.0, 0.0, 1.0, 0.0, kPi}, 4, 330.0f);
    ASSERT_EQ(s->RetourneNbrTaps(0, 0), 21);
    const Reflexion r = s->RetourneTap(0, 0, 4);  // first order, wall 3
    EXPECT_EQ(r.wall, 3);
    EXPECT_GT(r.gain, 0.0f);
    EXPECT_NEAR(r.delayMs, std::hypot(1.0, 16.0) * 3.030303, 2e-3);  // image at (0, -16)
}

// ---------------------------------------------------------------------------
// Walls, lines and queries

TEST_F(Salle, WallCoefficients) {
    struct Cas {
        float x1, y1, x2, y2;
        float a, b, c, axisX, angle;
    };
    const Cas cas[] = {
        {-3, 3, 3, 3, 0, 1, -3, 0, 0},           // horizontal
        {3, 3, 3, -1, 1, 0, -3, 3, 1.5707964f},  // vertical
        {0, 0, 0, 0, 0, 1, 0, 0, 0},             // zero length counts as horizontal
    };
    for (const Cas& c : cas) {
        CStereo::Mur w{};
        w.start = Coord{c.x1, c.y1, 0, 0};
        w.end = Coord{c.x2, c.y2, 0, 0};
        s->CalculCoeffMurs(&w);
        EXPECT_EQ(w.line.a, c.a);
        EXPECT_EQ(w.line.b, c.b);
        EXPECT_EQ(w.line.c, c.c);
        EXPECT_EQ(w.axisX, c.axisX);
        EXPECT_EQ(w.angle, c.angle);
    }
    // Slanted (room 3's left wall): both end points on the line, b = 1, axisX
    // where the line crosses y = 0, angle the direction of the wall.
    CStereo::Mur w{};
    w.start = Coord{-20, -10, 0, 0};
    w.end = Coord{-7, 10, 0, 0};
    s->CalculCoeffMurs(&w);
    EXPECT_EQ(w.line.b, 1.0f);
    EXPECT_NEAR(w.line.a * -20 - 10 + w.line.c, 0.0, 1e-5);
    EXPECT_NEAR(w.line.a * -7 + 10 + w.line.c, 0.0, 1e-5);
    EXPECT_NEAR(w.axisX, -13.5, 1e-5);
    EXPECT_NEAR(w.angle, std::atan(20.0 / 13.0), 1e-6);
}

TEST(StereoLignes, IntersectionAndStrictSegmentTests) {
    using D = CStereo::Droite;
    Coord out{};
    const D v1{1, 0, -1}, v2{1, 0, -2}, h{0, 1, -2}, diag{-1, 1, 0}, diag2{-1, 1, -3};
    EXPECT_EQ(CStereo::IntersectionDeuxDroites(&v1, &out, &v2), 0);       // two verticals
    EXPECT_EQ(CStereo::IntersectionDeuxDroites(&diag, &out, &diag2), 0);  // parallel
    ASSERT_EQ(CStereo::IntersectionDeuxDroites(&v1, &out, &h), 1);
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    EXPECT_FLOAT_EQ(out.y, 2.0f);
    ASSERT_EQ(CStereo::IntersectionDeuxDroites(&h, &out, &diag), 1);  // y = 2 meets y = x
    EXPECT_FLOAT_EQ(out.x, 2.0f);
    EXPECT_FLOAT_EQ(out.y, 2.0f);
    D d{};
    CStereo::CalculDroite(&d, Coord{1, 5, 0, 0}, Coord{1, -5, 0, 0});
    EXPECT_EQ(d.a, 1.0f);
    EXPECT_EQ(d.b, 0.0f);
    EXPECT_EQ(d.c, -1.0f);
    CStereo::CalculDroite(&d, Coord{0, 0, 0, 0}, Coord{2, 2, 0, 0});
    EXPECT_EQ(d.a, -1.0f);
    EXPECT_EQ(d.b, 1.0f);
    EXPECT_EQ(d.c, 0.0f);

    const Coord a{0, 0, 0, 0}, b{2, 1, 0, 0}, c{0, 3, 0, 0};
    const Coord mid{1, 9, 0, 0}, bout{0, 1, 0, 0}, dehors{3, 0, 0, 0};
    EXPECT_EQ(CStereo::PointElementSegment(&mid, &a, &b), 1);   // x compared
    EXPECT_EQ(CStereo::PointElementSegment(&mid, &b, &a), 1);   // either order
    EXPECT_EQ(CStereo::PointElementSegment(&bout, &a, &b), 0);  // an end is not inside
    EXPECT_EQ(CStereo::PointElementSegment(&dehors, &a, &b), 0);
    EXPECT_EQ(CStereo::PointElementSegment(&bout, &a, &c), 1);  // vertical: y compared
    EXPECT_EQ(CStereo::PointElementSegment(&a, &a, &a), 0);     // equal ends
}

TEST_F(Salle, QueriesOnTheCurrentRoom) {
    Place({0.0, 3.0, -1.0, 0.0, 1.0, 0.0, 0.0}, 3, 990.0f);
    EXPECT_EQ(s->RetourneNbrMurs(), 3);
    EXPECT_EQ(CStereo::RetourneEcartMinimum(), 0.1f);
    Coord a{}, b{};
    ASSERT_EQ(s->RetournePointsMur(1, &a, &b), 0);
    EXPECT_NEAR(a.x, -7.0 / 3.0, 1e-6);
    EXPECT_NEAR(a.y, 10.0 / 3.0, 1e-6);
    EXPECT_NEAR(b.x, 7.0 / 3.0, 1e-6);
    for (int w : {3, 4, -1, 1000}) EXPECT_EQ(s->RetournePointsMur(w, &a, &b), 1) << w;
    EXPECT_NEAR(s->PositionToMetre(3.0f), 1.0f, 1e-6);
    EXPECT_NEAR(s->MetreToPosition(1.0f), 3.0f, 1e-6);
    EXPECT_EQ(s->Verification(0.0f, 9.95f), 1);  // near the back wall's line
    EXPECT_EQ(s->Verification(0.0f, 9.5f), 0);
    EXPECT_EQ(s->Verification(-13.5f, 0.05f), 1);  // near the left wall's line where it crosses y = 0
}

TEST_F(Salle, SetRoomSameTypeOnlySetsTheTargetSpeed) {
    Place({0.0, 3.0, -1.0, 0.0, 1.0, 0.0, 0.0}, 3, 330.0f);
    s->SetRoom(3, 990.0f, 0, 0.0f, 0);
    EXPECT_EQ(s->SoundSpeed(1), 990.0f);
    EXPECT_EQ(s->SoundSpeed(0), 330.0f);
    // A new type makes speed, microphones and (Cartesian) sources jump.
    s->SetPositionMicro(U(-2.0), U(0.0), U(2.0), U(0.0), 0.0f);
    s->SetPositionSource(U(3.0), U(4.0), 0);
    s->SetRoom(1, 660.0f, 0, 0.0f, 0);
    EXPECT_EQ(s->SoundSpeed(0), 660.0f);
    EXPECT_EQ(s->PositionMicro(0, 0).x, s->PositionMicro(0, 1).x);
    EXPECT_EQ(s->AngleMicro(1, 0), s->AngleMicro(1, 1));
    EXPECT_EQ(s->PositionSource(0, 0).x, s->PositionSource(0, 1).x);
    EXPECT_EQ(s->RetourneNbrMurs(), 1);
    // A type outside 0..7 keeps the previous room.
    s->SetRoom(9, 660.0f, 0, 0.0f, 0);
    EXPECT_EQ(s->RetourneNbrMurs(), 1);
    EXPECT_EQ(s->RetourneNbrTaps(0, 0), 3);
}

TEST_F(Salle, StudioSizeMovesTheBackWall) {
    Place({0.0, 3.0, 0.0, 0.0, 2.0, -3.0, 0.0}, 3, 330.0f);
    EXPECT_NEAR(s->RetourneTap(0, 0, 2).delayMs, (20.0 - 3.0) * 3.030303, 1e-3);  // image at y = 17
    s->SetStudioSize(0.5f);
    EXPECT_EQ(s->StudioSize(), 0.5f);
    EXPECT_NEAR(s->RetourneTap(0, 0, 2).delayMs, (30.0 - 3.0) * 3.030303, 1e-3);  // back wall at y = 15
}

// Taps are expanded again only when something they depend on changed. After
// each change, settled, both sources' taps equal those of a simulator set up
// with the final values from the start: a source that did not move keeps
// taps that are still right, and none is left behind when the microphones,
// their angles, the sound speed, the studio size or the room change.
TEST(SalleTapsAJour, TapsAfterAChangeEqualThoseOfASimulatorSetUpSo) {
    struct Reglage {
        double s0x, s0y, s1x, s1y, m0x, m1x, e;
        int room;
        float speed, studio;
    };
    auto Regle = [](CStereo* s, const Reglage& r) {
        s->SetPositionMicro(U(r.m0x), U(0.0), U(r.m1x), U(0.0), static_cast<float>(r.e));
        s->SetPositionSource(U(r.s0x), U(r.s0y), 0);
        s->SetPositionSource(U(r.s1x), U(r.s1y), 1);
        s->SetRoom(r.room, r.speed, 0, 0.0f, 0);
        s->SetStudioSize(r.studio);
        for (int k = 0; k < 10000 && s->EnMouvement(); ++k) s->LissagePosition();
        ASSERT_FALSE(s->EnMouvement());
    };
    auto Nouveau = [](int room) {
        auto s = std::make_unique<CStereo>();
        EXPECT_EQ(s->Init(44100.0f, 44), 0);
        s->ActivationSource(0, 1);
        s->ActivationSource(1, 1);
        // A room other than the first one set makes the positions jump there.
        s->SetRoom(room == 4 ? 3 : 4, 330.0f, 0, 0.0f, 0);
        return s;
    };
    const Reglage depart{-2.0, 3.0, 2.0, 3.0, -1.0, 1.0, 0.0, 4, 330.0f, 0.0f};
    struct Cas {
        const char* what;
        Reglage fin;
    };
    const Cas cas[] = {
        {"the other source moves", {-2.0, 3.0, 3.0, 1.5, -1.0, 1.0, 0.0, 4, 330.0f, 0.0f}},
        {"a microphone moves", {-2.0, 3.0, 2.0, 3.0, -1.0, 1.5, 0.0, 4, 330.0f, 0.0f}},
        {"the microphones turn", {-2.0, 3.0, 2.0, 3.0, -1.0, 1.0, 1.2, 4, 330.0f, 0.0f}},
        {"the sound speed", {-2.0, 3.0, 2.0, 3.0, -1.0, 1.0, 0.0, 4, 500.0f, 0.0f}},
        {"the studio size", {-2.0, 3.0, 2.0, 3.0, -1.0, 1.0, 0.0, 4, 330.0f, 0.4f}},
        {"the room", {-2.0, 3.0, 2.0, 3.0, -1.0, 1.0, 0.0, 2, 330.0f, 0.0f}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.what);
        auto change = Nouveau(depart.room);
        Regle(change.get(), depart);
        Regle(change.get(), c.fin);
        auto direct = Nouveau(c.fin.room);
        Regle(direct.get(), c.fin);
        int differentes = 0;
        for (int m = 0; m < 2; ++m) {
            for (int i = 0; i < 2; ++i) {
                ASSERT_EQ(change->RetourneNbrTaps(m, i), direct->RetourneNbrTaps(m, i));
                for (int t = 0; t < direct->RetourneNbrTaps(m, i); ++t) {
                    const Reflexion a = change->RetourneTap(m, i, t), b = direct->RetourneTap(m, i, t);
                    EXPECT_EQ(a.delayMs, b.delayMs) << m << " " << i << " " << t;
                    EXPECT_EQ(a.gain, b.gain) << m << " " << i << " " << t;
                    EXPECT_EQ(a.order, b.order);
                    EXPECT_EQ(a.wall, b.wall);
                }
            }
        }
        // Against the start: the change did change some taps.
        auto avant = Nouveau(depart.room);
        Regle(avant.get(), depart);
        for (int m = 0; m < 2; ++m) {
            for (int i = 0; i < 2; ++i) {
                for (int t = 0; t < std::min(avant->RetourneNbrTaps(m, i), direct->RetourneNbrTaps(m, i)); ++t) {
                    const Reflexion a = avant->RetourneTap(m, i, t), b = direct->RetourneTap(m, i, t);
                    differentes += a.delayMs != b.delayMs || a.gain != b.gain ? 1 : 0;
                }
                differentes += avant->RetourneNbrTaps(m, i) != direct->RetourneNbrTaps(m, i) ? 1 : 0;
            }
        }
        EXPECT_GT(differentes, 0);
        change->Fin();
        direct->Fin();
        avant->Fin();
    }
}

TEST_F(Salle, BothMicrophonesHearTheTapsOfTheirOwnExpansion) {
    // The simulator places a source's images once for both microphones; each
    // microphone's taps are those of an expansion at that microphone alone, in every
    // room, wherever an image is heard at one microphone and not at the other.
    std::mt19937 alea(7);
    std::uniform_real_distribution<double> x(-6.0, 6.0), y(-2.0, 6.0), micro(-2.5, 2.5), e(-3.0, 3.0);
    int entendusAUnSeul = 0;
    for (int room = 0; room < CStereo::kNbrSalles; ++room) {
        for (int essai = 0; essai < 12; ++essai) {
            SCOPED_TRACE(::testing::Message() << "room " << room << " placement " << essai);
            Place({x(alea), y(alea), micro(alea), -0.5, micro(alea), 0.5, e(alea)}, room, 330.0f);
            const Coord source = s->PositionSource(0, 0);
            Reflexion seul[2][CStereo::kMaxTaps];
            for (int m = 0; m < 2; ++m) {
                const int n = s->CalculPoints(source, s->PositionMicro(m, 0), s->AngleMicro(m, 0), s->RetourneNbrMurs(),
                                              CStereo::kMaxOrdre, seul[m], nullptr);
                ASSERT_EQ(s->RetourneNbrTaps(m, 0), n);
                for (int t = 0; t < n; ++t) {
                    const Reflexion r = s->RetourneTap(m, 0, t);
                    EXPECT_EQ(r.delayMs, seul[m][t].delayMs) << m << " " << t;
                    EXPECT_EQ(r.gain, seul[m][t].gain) << m << " " << t;
                    EXPECT_EQ(r.order, seul[m][t].order);
                    EXPECT_EQ(r.wall, seul[m][t].wall);
                }
            }
            for (int t = 0; t < s->RetourneNbrTaps(0, 0); ++t) {
                entendusAUnSeul += (seul[0][t].gain > 0.0f) != (seul[1][t].gain > 0.0f) ? 1 : 0;
            }
        }
    }
    EXPECT_GT(entendusAUnSeul, 20);
}

TEST_F(Salle, IndicesOutOfRangeAreIgnored) {
    Place({0.0, 3.0, -1.0, 0.0, 1.0, 0.0, 0.0}, 3, 330.0f);
    for (int m : {-1, 2}) EXPECT_EQ(s->RetourneNbrTaps(m, 0), 0);
    for (int i : {-1, 10, 1000}) {
        EXPECT_EQ(s->RetourneNbrTaps(0, i), 0);
        s->CalculPointsImage(i);
        s->ActivationSource(i, 1);
        s->SetPositionSource(0.2f, 0.2f, i);
        s->SetPositionSourcePolaire(0.5f, 1.0f, i);
        s->SetPanPot(1, 0.5f, i);
        EXPECT_EQ(s->AngleSource(i), 0.0f);
    }
    for (int t : {-1, 13, 128, 1 << 20}) {
        const Reflexion r = s->RetourneTap(0, 0, t);
        EXPECT_EQ(r.delayMs, 0.0f);
        EXPECT_EQ(r.gain, 0.0f);
    }
    CStereo::PointImage from{0, -1, -1, Coord{0, 0, 0, 0}, 1}, to{};
    for (int w : {-1, 3, 6}) EXPECT_EQ(s->CalculImage(&from, &to, w), 0);
    // A caller's wall count beyond the room's capacity is capped.
    Reflexion liste[CStereo::kMaxTaps];
    EXPECT_EQ(s->CalculPoints(Coord{0, 3, 0, 0}, Coord{0, 0, 0, 0}, 0.0f, 3, 7, liste, nullptr), 13);
    EXPECT_EQ(s->CalculPoints(Coord{0, 3, 0, 0}, Coord{0, 0, 0, 0}, 0.0f, 3, -2, liste, nullptr), 1);
}

}  // namespace
