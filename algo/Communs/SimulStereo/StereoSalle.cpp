// The simulator's room model: the built-in rooms and the image-source expansion
// that turns one source and one microphone into a list of taps.
#include <cmath>
#include <cstring>

#include "Communs/SimulStereo/Stereo.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDemiPi = 1.5707964f;
constexpr double kMsParMetre = 3.030303;  // 1000 / 330: sound at 330 m/s
constexpr float kVitesseSon = 330.0f;

// One wall of a built-in room; each coordinate is base + k·s for the studio
// size s (k is 0 for the fixed rooms 5 to 7).
struct stMurSalle {
    float x1, kx1, y1, ky1, x2, kx2, y2, ky2;
    int side;
};
struct stSalle {
    int wallCount;
    int noObstruction;
    stMurSalle walls[CStereo::kMaxMurs];
};

// Room 3 is a trapezoid open toward -y: slanted side walls and a back wall;
// room 4 closes it with a front wall that reflects the inside.
constexpr stMurSalle kMursTrapeze[3] = {{-20.0f, -10.0f, -10.0f, 0.0f, -7.0f, -10.0f, 10.0f, 10.0f, 1},
                                        {-7.0f, -10.0f, 10.0f, 10.0f, 7.0f, 10.0f, 10.0f, 10.0f, 0},
                                        {7.0f, 10.0f, 10.0f, 10.0f, 20.0f, 10.0f, -10.0f, 0.0f, 0}};
constexpr stMurSalle kMurFace = {-20.0f, -10.0f, -10.0f, 0.0f, 20.0f, 10.0f, -10.0f, 0.0f, 1};

constexpr stSalle Trapeze(bool ferme) {
    stSalle s{ferme ? 4 : 3, 1, {}};
    for (int k = 0; k < 3; ++k) s.walls[k] = kMursTrapeze[k];
    if (ferme) s.walls[3] = kMurFace;
    return s;
}

constexpr stSalle sSalles[CStereo::kNbrSalles] = {
    // 0: free field.
    {0, 1, {}},
    // 1: one back wall.
    {1, 1, {{-20.0f, 0.0f, 7.5f, 10.0f, 20.0f, 0.0f, 7.5f, 10.0f, 0}}},
    // 2: two walls meeting at the back.
    {2,
     1,
     {{-18.0f, -10.0f, -7.0f, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 1},
      {0.0f, 0.0f, 10.0f, 10.0f, 18.0f, 11.0f, 7.0f, 0.0f, 0}}},
    // 3 and 4: the trapezoid, open and closed.
    Trapeze(false),
    Trapeze(true),
    // 5: a corner.
    {2,
     1,
     {{-3.0f, 0.0f, 3.0f, 0.0f, 3.0f, 0.0f, 3.0f, 0.0f, 0}, {3.0f, 0.0f, 3.0f, 0.0f, 3.0f, 0.0f, -1.0f, 0.0f, 0}}},
    // 6: a small splayed room.
    {3,
     1,
     {{-3.0f, 0.0f, 3.0f, 0.0f, 3.0f, 0.0f, 3.0f, 0.0f, 0},
      {3.0f, 0.0f, 3.0f, 0.0f, 2.0f, 0.0f, -3.0f, 0.0f, 0},
      {-3.0f, 0.0f, 3.0f, 0.0f, -2.0f, 0.0f, -3.0f, 0.0f, 1}}},
    // 7: a corner with a partition reflecting on both faces; paths are
    // tested against the other walls.
    {4,
     0,
     {{-3.0f, 0.0f, 3.0f, 0.0f, 3.0f, 0.0f, 3.0f, 0.0f, 0},
      {3.0f, 0.0f, 3.0f, 0.0f, 3.0f, 0.0f, -1.0f, 0.0f, 0},
      {-3.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1},
      {-3.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0}}},
};

// Rooms below this index depend on the studio size.
constexpr int kSallesStudio = 5;

}  // namespace

namespace {

// The image tree of n walls up to order k, in the order its arrays hold it: f(p, j, l,
// running) for each order p from 1, each image j of the order before and each wall l,
// running being the image's place in its order (j n + l).
template <class F>
void ParcoursImages(int n, int k, F&& f) {
    int parents = 1;
    for (int p = 1; p <= k; ++p) {
        int running = 0;
        for (int j = 0; j < parents; ++j) {
            for (int l = 0; l < n; ++l) f(p, j, l, running++);
        }
        parents = running;
    }
}

}  // namespace

void CStereo::CalculCoeffMurs(Mur* w) {
    if (w == nullptr) return;
    const float x1 = w->start.x, y1 = w->start.y;
    const float x2 = w->end.x, y2 = w->end.y;
    if (y1 == y2) {
        w->line = Droite{0.0f, 1.0f, -y1};
        w->axisX = 0.0f;
        w->angle = 0.0f;
    } else if (x1 == x2) {
        w->line = Droite{1.0f, 0.0f, -x1};
        w->axisX = x1;
        w->angle = kDemiPi;
    } else {
        const float a = (y1 - y2) / (x2 - x1);
        w->line = Droite{a, 1.0f, -a * x1 - y1};
        w->angle = std::atan(-a);
        w->axisX = -w->line.c / a;
    }
}

namespace {

void PoseSalle(CStereo* stereo, CStereo::Salle* salle, const stSalle& modele, float s) {
    salle->wallCount = modele.wallCount;
    salle->noObstruction = modele.noObstruction;
    for (int k = 0; k < modele.wallCount; ++k) {
        const stMurSalle& m = modele.walls[k];
        CStereo::Mur& w = salle->walls[k];
        w.start = CStereo::Coord{m.x1 + m.kx1 * s, m.y1 + m.ky1 * s, 0.0f, 0.0f};
        w.end = CStereo::Coord{m.x2 + m.kx2 * s, m.y2 + m.ky2 * s, 0.0f, 0.0f};
        w.side = m.side;
        stereo->CalculCoeffMurs(&w);
        salle->miroirs[k] = CStereo::Miroir(w);
    }
}

}  // namespace

void CStereo::CalculStudio() {
    ++generationSalles;
    for (int r = 0; r < kSallesStudio; ++r) PoseSalle(this, &rooms[r], sSalles[r], studioSize);
}

void CStereo::InitialisationSalles() {
    studioSize = 0.0f;
    CalculStudio();
    for (int r = kSallesStudio; r < kNbrSalles; ++r) PoseSalle(this, &rooms[r], sSalles[r], 0.0f);
}

void CStereo::SetStudioSize(float s) {
    if (s == studioSize || s != s) return;
    studioSize = s;
    CalculStudio();
    CalculPosition();
}

void CStereo::SalleCourante() {
    if (roomType < 0 || roomType >= kNbrSalles) return;
    walls = rooms[roomType].walls;
    miroirs = rooms[roomType].miroirs;
    wallCount = rooms[roomType].wallCount;
    noObstruction = rooms[roomType].noObstruction;
}

void CStereo::SetRoom(int type, float soundSpeed, int search, float fixedDelay, int polar) {
    searchMinDelay = search;
    fixedMinDelay = fixedDelay;
    polarMode = polar;
    soundSpeedTarget = soundSpeed >= kSpeedMin ? soundSpeed : kSpeedMin;
    modified = 1;
    if (type == roomType) return;
    roomType = type;
    soundSpeedCurrent = soundSpeedTarget;
    for (int i = 0; i < kNbrSources; ++i) {
        sourceCurrent[i].x = sourceTarget[i].x;
        sourceCurrent[i].y = sourceTarget[i].y;
    }
    for (int m = 0; m < kNbrMicros; ++m) {
        micro[m][0].x = micro[m][1].x;
        micro[m][0].y = micro[m][1].y;
        microAngle[m][0] = microAngle[m][1];
    }
    CalculPosition();
}

void CStereo::CalculPointsImage(int source) {
    if (!SourceValide(source)) return;
    int aRefaire[kNbrMicros] = {};
    bool uneARefaire = false;
    EntreesTaps e[kNbrMicros];
    for (int m = 0; m < kNbrMicros; ++m) {
        std::memset(&e[m], 0, sizeof e[m]);  // padding included: the records are compared as bytes
        e[m].source = sourceCurrent[source];
        e[m].microphone = micro[m][0];
        e[m].microphoneAngle = microAngle[m][0];
        e[m].soundSpeed = soundSpeedCurrent;
        e[m].walls = walls;
        e[m].wallCount = wallCount;
        e[m].noObstruction = noObstruction;
        e[m].order = reflectionOrder;
        e[m].generation = generationSalles;
        aRefaire[m] = tapsAJour[m][source] == 0 || std::memcmp(&e[m], &tapsDe[m][source], sizeof e[m]) != 0;
        uneARefaire = uneARefaire || aRefaire[m] != 0;
    }
    if (!uneARefaire) return;
    CiblesBougent();
    // The source's images are the same for both microphones: placed once.
    const int n = PlaceImages(sourceCurrent[source], wallCount, reflectionOrder);
    for (int m = 0; m < kNbrMicros; ++m) {
        if (aRefaire[m] == 0) continue;
        // The microphone's axis, kept while its angle stays (bit for bit).
        if (axeAJour[m] == 0 || std::memcmp(&angleAxe[m], &microAngle[m][0], sizeof(float)) != 0) {
            angleAxe[m] = microAngle[m][0];
            axeMicro[m] = Axe::DeAngle(angleAxe[m]);
            axeAJour[m] = 1;
        }
        tapCount[m][source] = n < 0 ? 0 : PrisesAuMicro(micro[m][0], axeMicro[m], n, reflectionOrder, taps[m][source]);
        tapsDe[m][source] = e[m];
        tapsAJour[m][source] = 1;
    }
}

int CStereo::CalculPoints(Coord source, Coord microphone, float microphoneAngle, int nbrWalls, int order,
                          Reflexion* out, const Mur*) {
    // The walls are always the current room's: the visibility tests read them
    // from the members.
    if (out == nullptr) return 0;
    const int n = PlaceImages(source, nbrWalls, order);
    if (n < 0) return 0;
    const Axe axe = Axe::DeAngle(microphoneAngle);
    return PrisesAuMicro(microphone, axe, n, order, out);
}

int CStereo::PlaceImages(Coord source, int nbrWalls, int order) {
    if (images[0] == nullptr || images[1] == nullptr || images[2] == nullptr) return -1;
    const int n = nbrWalls < 0 ? 0 : (nbrWalls > kMaxMurs ? kMaxMurs : nbrWalls);
    if (n > 0 && (walls == nullptr || miroirs == nullptr)) return -1;
    const int k = order < 0 ? 0 : (order > kMaxOrdre ? kMaxOrdre : order);
    // Each wall's mirror turn was taken as the room was placed. An image that the
    // previous order's image does not reflect into (or that its wall would mirror
    // back) is not placed: valid says whether it was, and nothing else of it is read.
    imagesSource[0][0] = PointImage{0, -1, -1, Coord{source.x, source.y, 0.0f, 0.0f}, 1};
    ParcoursImages(n, k, [&](int p, int j, int l, int running) {
        const PointImage& parent = imagesSource[p - 1][j];
        PointImage& child = imagesSource[p][running];
        child.valid = 0;
        if (parent.valid != 0 && l != parent.wall) {
            child.index = running;
            child.wall = l;
            child.parentIndex = parent.index;
            child.valid = CalculImage(&parent, &child, l, miroirs[l]);  // its place when it is placed
        }
    });
    return n;
}

// The visibility walks and the taps' delays and gains are built into the loop (the same
// arithmetic, without a call for each image).
[[gnu::flatten]] int CStereo::PrisesAuMicro(Coord microphone, Axe axe, int n, int order, Reflexion* out) {
    const int k = order < 0 ? 0 : (order > kMaxOrdre ? kMaxOrdre : order);
    // The images heard at this microphone, in images[]: a placed image whose parent is
    // heard, and that is heard itself (an unheard image has no children).
    PointImage& reel = images[0][0];
    reel = imagesSource[0][0];
    Reflexion direct{0.0f, 0, 0.0f, -1};
    CalculDelai(&reel, &direct, microphone, axe);
    if (VerificationVisibilite(&reel, microphone, 0) == 0) direct.gain = 0.0f;
    out[0] = direct;
    int count = 1;
    ParcoursImages(n, k, [&](int p, int j, int l, int running) {
        const PointImage& parent = images[p - 1][j];
        PointImage& child = images[p][running];
        const PointImage& placee = imagesSource[p][running];
        Reflexion tap{0.0f, p, 0.0f, l};
        if (parent.valid != 0 && l != parent.wall && placee.valid != 0) {
            child = placee;
            if (VerificationVisibilite(&child, microphone, p) != 0) {
                CalculDelai(&child, &tap, microphone, axe);
            } else {
                child.valid = 0;
            }
        } else {
            child.valid = 0;  // nothing else of an image unheard is read
        }
        out[count++] = tap;
    });
    return count;
}

int CStereo::CalculImage(const PointImage* from, PointImage* to, int l) {
    if (walls == nullptr || l < 0 || l >= wallCount) return CalculImage(from, to, l, Axe{1.0, 0.0});
    return CalculImage(from, to, l, Miroir(walls[l]));
}

CStereo::Axe CStereo::Miroir(const Mur& w) {
    const double psi = 2.0 * w.angle - kPi;
    return Axe{std::cos(psi), std::sin(psi)};
}

// The mirror image of a point across an oblique wall: around the point (x0, 0) where the
// wall's line crosses y = 0, the point's vector v = (x0 - px, py) turned by twice the
// wall's angle less pi. That is the polar form rho (cos psi, sin psi), psi = 2 angle +
// phi - pi, with phi = atan(py / (x0 - px)) and rho = (x0 - px) / cos(phi) (so that v =
// rho (cos phi, sin phi)), written without the angles.
int CStereo::CalculImage(const PointImage* from, PointImage* to, int l, Axe miroir) {
    if (from == nullptr || to == nullptr) return 0;
    if (walls == nullptr || l < 0 || l >= wallCount) {
        to->valid = 0;
        return 0;
    }
    const Mur& w = walls[l];
    const float px = from->position.x, py = from->position.y;
    const float a = w.line.a, b = w.line.b, c = w.line.c;
    const float x1 = w.start.x, y1 = w.start.y;
    const float yw = -a * px - c;
    bool reflechit;
    if (b == 0.0f) {
        reflechit = w.side == 0 ? px <= x1 : px >= x1;
    } else if (a < 0.0f) {
        reflechit = w.side == 0 ? py >= yw : py <= yw;
    } else {
        reflechit = w.side == 0 ? py <= yw : py >= yw;
    }
    if (!reflechit) {
        to->valid = 0;
        return 0;
    }
    Coord& q = to->position;
    q.radius = q.angle = 0.0f;
    if (a == 0.0f) {
        q.x = px;
        q.y = 2.0f * y1 - py;
    } else if (b == 0.0f) {
        q.x = 2.0f * x1 - px;
        q.y = py;
    } else {
        const double x0 = w.axisX;
        const double vx = x0 - px, vy = py;
        q.x = static_cast<float>(x0 + (miroir.cosinus * vx - miroir.sinus * vy));
        q.y = static_cast<float>(miroir.sinus * vx + miroir.cosinus * vy);
    }
    return 1;
}

void CStereo::CalculDelai(const PointImage* image, Reflexion* tap, Coord m, float mu) const {
    CalculDelai(image, tap, m, Axe::DeAngle(mu));
}

// The path from the image to the microphone makes an angle theta with +x (from the
// arctangent of its slope, within 0..pi: a path going down counts from the opposite
// side), its length is d, and the gain is cos(delta / 2) / r for the angle delta between
// the path and the microphone's axis, folded into -pi..pi (a microphone above the image
// takes the angle from the other side: pi - delta, or delta + pi). All of it comes from
// the path's slope without a trigonometric call: with t the slope, cos(atan t) =
// 1 / sqrt(1 + t^2) and sin(atan t) = t / sqrt(1 + t^2), so that d = |dx| sqrt(1 + t^2);
// adding pi, or taking pi - delta, turns cos(delta) over; and cos(delta / 2), never
// negative for delta within -pi..pi, is sqrt((1 + cos(delta)) / 2).
void CStereo::CalculDelai(const PointImage* image, Reflexion* tap, Coord m, Axe axe) const {
    if (image == nullptr || tap == nullptr) return;
    const double px = image->position.x, py = image->position.y;
    double cosDelta, d;
    if (m.x == image->position.x) {
        cosDelta = axe.sinus;  // theta = pi / 2
        d = std::fabs(py - m.y);
    } else {
        const double t = (m.y - py) / (m.x - px);
        const double s = std::sqrt(1.0 + t * t);
        d = std::fabs(px - m.x) * s;
        cosDelta = (axe.cosinus + t * axe.sinus) / s;
        if (t < 0.0 || (t == 0.0 && m.x > px)) cosDelta = -cosDelta;  // theta + pi, or theta = pi
    }
    if (m.y > py) cosDelta = -cosDelta;
    const double r = d * kVitesseSon / soundSpeedCurrent;
    if (r == 0.0) {
        tap->gain = 1.0f;
        tap->delayMs = 0.0f;
        return;
    }
    const double demi = 0.5 * (1.0 + cosDelta);
    double g = demi > 0.0 ? std::sqrt(demi) : 0.0;
    if (g > 0.99) g = 0.99;
    tap->gain = static_cast<float>(g / r);
    tap->delayMs = static_cast<float>(r * kMsParMetre);
}

// An image is heard when its path to the end point crosses its wall within the wall and
// the path, and the path from its parent to that crossing is heard in turn, down to the
// real source (and, with obstruction, no other wall stands in any part of the way). An
// image whose path misses its wall is marked invalid.
int CStereo::VerificationVisibilite(PointImage* image, Coord end, int order) {
    for (;;) {
        if (image == nullptr) return 0;
        Coord hit;
        Droite line;
        int ok;
        if (image->wall < 0) {
            if (noObstruction == 0) CalculDroite(&line, end, image->position);
            hit = image->position;
            ok = 1;
        } else {
            ok = VerificationValidite(image, &end, &hit, &line, image->wall);
            if (ok == 0) image->valid = 0;
        }
        if (ok != 0 && noObstruction == 0) ok = VerificationObstruction(&line, &hit, &end, image->wall);
        if (ok == 0 || order - 1 < 0 || order > kMaxOrdre || images[order - 1] == nullptr) return ok;
        const int parent = image->parentIndex;
        const int capacite = order - 1 == 0 ? 1 : kMaxMurs;  // records in use at the parent's order
        if (parent < 0 || parent >= capacite) return 0;
        image = &images[order - 1][parent];
        end = hit;
        --order;
    }
}

int CStereo::VerificationValidite(const PointImage* image, const Coord* end, Coord* hit, Droite* line, int wall) const {
    if (image == nullptr || end == nullptr || hit == nullptr || line == nullptr) return 0;
    if (walls == nullptr || wall < 0 || wall >= wallCount) return 0;
    const Mur& w = walls[wall];
    CalculDroite(line, *end, image->position);
    if (IntersectionDeuxDroites(line, hit, &w.line) == 0) return 0;
    if (PointElementSegment(hit, &w.start, &w.end) == 0) return 0;
    return PointElementSegment(hit, &image->position, end);
}

int CStereo::VerificationObstruction(const Droite* line, const Coord* from, const Coord* to, int skip) const {
    if (walls == nullptr) return 1;
    for (int k = 0; k < wallCount; ++k) {
        if (k == skip) continue;
        const Mur& w = walls[k];
        Coord x;
        if (IntersectionDeuxDroites(line, &x, &w.line) != 0 && PointElementSegment(&x, &w.start, &w.end) != 0 &&
            PointElementSegment(&x, from, to) != 0) {
            return 0;
        }
    }
    return 1;
}

void CStereo::CalculDroite(Droite* out, Coord p1, Coord p2) {
    if (p1.x == p2.x) {
        *out = Droite{1.0f, 0.0f, -p1.x};
    } else {
        const float a = (p2.y - p1.y) / (p1.x - p2.x);
        *out = Droite{a, 1.0f, -a * p1.x - p1.y};
    }
}

int CStereo::IntersectionDeuxDroites(const Droite* d1, Coord* out, const Droite* d2) {
    float x, y;
    if (d1->b == 0.0f && d2->b == 0.0f) return 0;
    if (d1->b == 0.0f) {
        x = -d1->c / d1->a;
        y = -d2->c - d2->a * x;
    } else if (d2->b == 0.0f) {
        x = -d2->c / d2->a;
        y = -d1->c - d1->a * x;
    } else {
        const float da = d2->a - d1->a;
        if (da == 0.0f) return 0;
        x = (d1->c - d2->c) / da;
        y = -d1->c - d1->a * x;
    }
    out->x = x;
    out->y = y;
    return 1;
}

int CStereo::PointElementSegment(const Coord* p, const Coord* a, const Coord* b) {
    float v, u, w;
    if (a->x == b->x) {
        v = p->y, u = a->y, w = b->y;
    } else {
        v = p->x, u = a->x, w = b->x;
    }
    return (u < v && v < w) || (w < v && v < u) ? 1 : 0;
}

int CStereo::RetournePointsMur(int wall, Coord* start, Coord* end) const {
    if (walls == nullptr || wall < 0 || wall >= wallCount || start == nullptr || end == nullptr) return 1;
    const Mur& w = walls[wall];
    *start = Coord{PositionToMetre(w.start.x), PositionToMetre(w.start.y), 0.0f, 0.0f};
    *end = Coord{PositionToMetre(w.end.x), PositionToMetre(w.end.y), 0.0f, 0.0f};
    return 0;
}

float CStereo::PositionToMetre(float x) const { return x * kVitesseSon / soundSpeedTarget; }

float CStereo::MetreToPosition(float x) const { return x * soundSpeedTarget / kVitesseSon; }

int CStereo::Verification(float x, float y) const {
    if (walls == nullptr) return 0;
    for (int k = 0; k < wallCount; ++k) {
        const Droite& d = walls[k].line;
        if (d.b == 0.0f) {
            const float xw = -d.c / d.a;
            if (xw - kEcartMinimum < x && x < xw + kEcartMinimum) return 1;
        } else {
            const float yw = -d.a * x - d.c;
            if (yw - kEcartMinimum < y && y < yw + kEcartMinimum) return 1;
        }
    }
    return 0;
}
