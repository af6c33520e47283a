// Stereo simulator: up to 10 mono sources placed in a two-dimensional room and
// picked up by two microphones. Every source is written into its own delay
// line and read back at the delays of its taps: the direct path and the wall
// reflections up to the second order, found with the image-source method
// (StereoSalle.cpp). Positions, microphone angles, sound speed and levels glide
// toward their targets once a frame; tap gains (100 ms) and delays (300 ms)
// glide per sample, so a moving source sounds like a smooth pan
// (Stereo.cpp). The reflections can be sent through a diffusion network whose
// output is added back (StereoDiffusion.cpp, Diffusion.h).
//
// Units: positions in plane units, one unit being 330 / S metres for a sound
// speed S; angles in radians from +x, counter-clockwise; delays in ms.
//
// Indices from callers (sources 0..9, microphones 0..1, taps, walls) are
// checked; out of range is ignored. An input sample that is not a number (or
// absurdly large) enters a line as 0. If Init cannot allocate what it needs the
// simulator stays uninitialised: Traitement outputs silence and the other
// operations do nothing.
#ifndef QUARVIN_ALGO_SIMULSTEREO_STEREO_H
#define QUARVIN_ALGO_SIMULSTEREO_STEREO_H

#include <cmath>

#include "Communs/Denormal.h"
#include "Communs/GestionFifo/GestionFifo.h"
#include "Communs/SimulStereo/Diffusion.h"

class CStereo {
public:
    static constexpr int kNbrSources = 10;
    static constexpr int kNbrMicros = 2;
    static constexpr int kNbrSalles = 8;
    static constexpr int kMaxMurs = 6;
    static constexpr int kMaxOrdre = 2;  // the image arrays hold orders 0, 1 and 2
    static constexpr int kMaxTaps = 128;
    static constexpr int kBloc = 64;  // samples Traitement reads a tap for in one go
    static constexpr float kFifoMs = 200.0f;
    static constexpr float kSpeedMin = 155.0f;
    static constexpr float kEcartMinimum = 0.1f;
    static constexpr float kEcartSourceMicro = 0.5f;
    static constexpr float kLimitePlan = 7.0f;

    // Geometric records (all fields 32-bit).
    struct Coord {
        float x, y;
        float radius, angle;  // polar form of a source position
    };
    // a·x + b·y + c = 0, normalised: b = 1, or a = 1 and b = 0 for a vertical line.
    struct Droite {
        float a, b, c;
    };
    struct Mur {
        Coord start, end;
        float axisX;  // where the line crosses y = 0 (the x of a vertical wall, 0 for a horizontal one)
        Droite line;
        float angle;  // direction of the wall
        int side;     // which side reflects
    };
    // A turn given by the cosine and sine of its angle: a microphone's axis; the turn that
    // mirrors a point across an oblique wall (twice its direction, less pi: Miroir).
    struct Axe {
        double cosinus, sinus;
        // The axis at an angle (a microphone's).
        static Axe DeAngle(float angle) {
            return Axe{std::cos(static_cast<double>(angle)), std::sin(static_cast<double>(angle))};
        }
    };
    struct Salle {
        Mur walls[kMaxMurs];
        Axe miroirs[kMaxMurs];  // each wall's Miroir, taken as the wall is placed
        int wallCount;
        int noObstruction;  // 1: paths are not tested against the other walls
    };
    struct PointImage {
        int index;        // place in its order's array
        int wall;         // wall mirrored across, -1 for the real source
        int parentIndex;  // image of the previous order, -1 for the real source
        Coord position;
        int valid;  // the image exists and may have children
    };
    struct Reflexion {
        float delayMs;
        int order;  // 0 direct path, 1 or 2
        float gain;
        int wall;  // last wall of the path, -1 for the direct path
    };

    CStereo() = default;
    ~CStereo();
    CStereo(const CStereo&) = delete;
    CStereo& operator=(const CStereo&) = delete;

    // ---- Life cycle (Stereo.cpp)
    // 0 ok, 1 when an allocation failed (the simulator then stays silent).
    int Init(float sampleRate, int frameLength);
    void InitialisationCoefficients();
    void ChgtFreq(float sampleRate);
    // Clears the diffusion send's filter and the network; the delay lines and
    // tap states keep their contents.
    void ReStart();
    // ReStart, and the delay lines of the active sources zeroed.
    void Efface();
    void Fin();

    // ---- Setters (Stereo.cpp)
    void SetByPass(int on) {
        Paie();
        bypass = on;
    }
    void SetLeveldB(float a, float b, int normalise);
    void SetLevelLastdB(float c);
    void ActivationSource(int source, int on);
    // Codes 5..12 switch sources 0..7 on, 13..20 switch them off.
    void ActivationSourcePr(int code);
    // Radius r in 0..1 of the plane's half width, angle in radians.
    void SetPositionSourcePolaire(float r, float angle, int source);
    // Coordinates 0..1 across the plane.
    void SetPositionSource(float px, float py, int source);
    // Coordinates 0..1; microphone 0 faces pi/2 + e/2, microphone 1 pi/2 - e/2.
    void SetPositionMicro(float x0, float y0, float x1, float y1, float e);
    // mode 1: the source is panned (p 0 left .. 1 right) instead of placed.
    void SetPanPot(int mode, float p, int source);

    // ---- Frame (Stereo.cpp)
    // inputs: one entry per source (n samples or none), read only while the
    // source is active. outR, workR and sendR are all given or all absent; outL,
    // workL and sendL are always given.
    void Traitement(float** inputs, float* outL, float* outR, float* workL, float* workR, float* sendL, float* sendR,
                    int n);
    // The same frame cut into parts: DebutTrame once a frame (inputs says which
    // sources have an input this frame; they are not read), then Morceau over each
    // part of the frame in order (every buffer at the part's first sample), then
    // FinTrame. Whatever the cutting, the frame sounds as one Traitement does.
    void DebutTrame(float* const* inputs);
    void Morceau(float* const* inputs, float* outL, float* outR, float* workL, float* workR, float* sendL, float* sendR,
                 int n);
    void FinTrame();
    // A frame of n samples that nobody hears (its owner asleep, its sources silent): what
    // DebutTrame moves (places, levels, the diffusion's settings), then the pans' and the
    // taps' glides of the microphones 0 .. micros - 1 where a Morceau of n samples would
    // take them, the steps at once (within rounding); the lines are neither written nor
    // read. Toward targets that stand, the glides of such frames in a row are owed and
    // stepped at once, all together, when a target moves, a coefficient changes or a
    // frame is heard (DebutTrame, Morceau, GlissePrises): a moving source's image is then
    // where it stands in a simulator that ran all along, as the frame after a sleep needs
    // it. The tap readings (RetourneTapGain, RetourneTapDelay) give the glides as last
    // stepped.
    void TrameMuette(float* const* inputs, int n, int micros);
    // The pans' and taps' glides of n samples of the frame under way that nobody hears
    // (before an owner's wake part-way through it), at once, as TrameMuette takes them
    // (what the sleeping frames before it owe first).
    void GlissePrises(float* const* inputs, int n, int micros);
    void TraiteStereoSource(const float* in, int source, float* workL, float* workR, float* sendL, float* sendR);
    void CalculPosition();
    void LissagePosition();
    // An attenuation figure 1..6 of a source, refreshed every tenth call.
    float GetMicroSourceAttenuation(int source);

    // ---- Room model (StereoSalle.cpp)
    void CalculCoeffMurs(Mur* wall);
    void CalculStudio();
    void SetStudioSize(float s);
    void SetRoom(int type, float soundSpeed, int searchMinDelay, float fixedMinDelay, int polarMode);
    void CalculPointsImage(int source);
    // Image-source expansion of one source at one microphone into taps, which
    // must hold 1 + N + N^2 records; the walls are the current room's (the last
    // argument carries that pointer). Returns the tap count.
    int CalculPoints(Coord source, Coord microphone, float microphoneAngle, int wallCount, int order, Reflexion* taps,
                     const Mur* roomWalls);
    int CalculImage(const PointImage* from, PointImage* to, int wall);
    // The images of a source up to the order (the current room's walls, at most
    // nbrWalls of them) into imagesSource: they depend on the room and the source, not
    // on the microphone. Returns the walls used, or -1 when there is nothing to place
    // them with.
    int PlaceImages(Coord source, int nbrWalls, int order);
    // The taps at one microphone (its axis given) of the images PlaceImages placed with
    // n walls, into out (1 + n + n^2 records at most). Returns the tap count.
    int PrisesAuMicro(Coord microphone, Axe axe, int n, int order, Reflexion* out);
    void CalculDelai(const PointImage* image, Reflexion* tap, Coord microphone, float microphoneAngle) const;
    void CalculDelai(const PointImage* image, Reflexion* tap, Coord microphone, Axe axe) const;
    static Axe Miroir(const Mur& wall);
    // CalculImage with the wall's mirror turn given.
    int CalculImage(const PointImage* from, PointImage* to, int wall, Axe miroir);
    int VerificationVisibilite(PointImage* image, Coord end, int order);
    int VerificationValidite(const PointImage* image, const Coord* end, Coord* hit, Droite* line, int wall) const;
    int VerificationObstruction(const Droite* line, const Coord* from, const Coord* to, int wallToSkip) const;
    static void CalculDroite(Droite* out, Coord p1, Coord p2);
    static int IntersectionDeuxDroites(const Droite* d1, Coord* out, const Droite* d2);
    static int PointElementSegment(const Coord* p, const Coord* a, const Coord* b);
    int RetourneNbrMurs() const { return wallCount; }
    static float RetourneEcartMinimum() { return kEcartMinimum; }
    // 0 and the wall's end points in metres, or 1 for no such wall.
    int RetournePointsMur(int wall, Coord* start, Coord* end) const;
    float PositionToMetre(float x) const;
    float MetreToPosition(float x) const;
    int Verification(float x, float y) const;

    // ---- Diffusion send and pending changes (StereoDiffusion.cpp)
    void SetByPassDiffusion(int on) { bypassDiffusion = on; }
    void SetLevelDiffusion(float level) { diffusionLevel = level; }
    void SetHighPassDiffusion(float hz);
    void SetDiffusion(float damping, float feedback);
    static float ParamVersTable(float x, const float* table, int n);
    void SetTypeDiffusion(int type);
    void SetTypeDiffusionPending(int type);
    void SetRoomPending(int type, float soundSpeed, int searchMinDelay, float fixedMinDelay, int polarMode);
    void SetStudioSizePending(float s);
    void TraitementGlueModif();
    void TraitementDiffusion(float* sendL, float* sendR, float* workL, float* workR, int n);
    // TraitementDiffusion's three steps: once a frame, over each part, at the frame's end.
    void DebutDiffusion();
    void BoucleDiffusion(float* sendL, float* sendR, float* workL, float* workR, int n);
    void FinDiffusion();

    static void FlushDenormalFloat(float* v) { Denormal::Flush(v, 1e-15f); }
    static void FlushDenormalDouble(double* v) { Denormal::Flush(v, 1e-15); }

    // ---- Queries
    int Initialise() const { return initialised; }
    // The longest a source's sample stays in its line (its length in samples).
    int EchantillonsRetenus() const { return fifo[0].Capacite(); }
    // Target angle of a source (polar placement), 0 for an unknown source.
    float AngleSource(int source) const;
    int RetourneNbrTaps(int micro, int source) const;
    // The tap, or a zeroed record for an index out of range.
    Reflexion RetourneTap(int micro, int source, int tap) const;
    float RetourneTapGain(int micro, int source, int tap) const;
    float RetourneTapDelay(int micro, int source, int tap) const;
    Coord PositionSource(int source, int target) const;
    Coord PositionMicro(int micro, int target) const;
    float AngleMicro(int micro, int target) const;
    float SoundSpeed(int target) const { return target != 0 ? soundSpeedTarget : soundSpeedCurrent; }
    float MinDelay() const { return minDelay; }
    float NormGain() const { return normGain; }
    int RoomType() const { return roomType; }
    float StudioSize() const { return studioSize; }
    int EnMouvement() const { return moving != 0 || modified != 0; }
    float Pan(int source) const { return SourceValide(source) ? pan[source] : 0.0f; }
    float Level(int which, int target) const;
    float SendGain() const { return sendGain; }
    int GlueState() const { return glueState; }
    float GlueGain() const { return glueGain; }
    int SilenceCount() const { return silenceCount; }
    int DiffusionType() const { return diffusionType; }
    float PoleTarget() const { return poleTarget; }
    float FeedbackTarget() const { return feedbackTarget; }
    float PoleCurrent() const { return poleCurrent; }
    float FeedbackCurrent() const { return feedbackCurrent; }
    const CDiffusion& Diffusion() const { return diffusion; }
    void HighPass(float* gain, float* minusGain, float* minusPole) const;

    static bool SourceValide(int source) { return source >= 0 && source < kNbrSources; }
    static bool MicroValide(int micro) { return micro >= 0 && micro < kNbrMicros; }

private:
    // Smoothing coefficient for time constant t ms, updated every n samples.
    float Coefficient(float tMs, float n) const;
    void CalculCoefficients();
    // Clamps a target into the plane and keeps it clear of both microphones;
    // in polar mode the target radius and angle follow a moved point.
    void PlaceCible(int source);
    void EloigneDesMicros(int source);
    void GlisseCoord(float* cx, float* cy, float tx, float ty) const;
    void SalleCourante();
    // Studio size 0, rooms 0 to 4 for it, and the fixed rooms 5 to 7.
    void InitialisationSalles();
    void LiberationImages();
    void TraiteMicro(int micro, int source, float* work, float* send);
    // Traitement's form of TraiteStereoSource over a block: the source's samples
    // are written first, then each microphone reads its taps over the whole
    // block (TraiteMicroBloc), with the same arithmetic per sample.
    void TraiteSourceBloc(const float* in, int source, float* workL, float* workR, float* sendL, float* sendR, int n);
    // n (at most kBloc) samples of one microphone; the source's line holds them.
    void TraiteMicroBloc(int micro, int source, float* work, float* send, int n);
    // The longest delay the taps of a source may read in the coming block.
    double RetardMaxBloc(int source, int micros) const;

    int initialised = 0;

    float sampleRate = 44100.0f;
    double samplePeriod = 1.0 / 44100.0;
    float samplesPerMs = 44.1f;
    int bypass = 0;
    int bypassDiffusion = 1;
    int frameLength = 44;
    float levelA = 1.0f, levelACurrent = 1.0f;
    float levelB = 1.0f, levelBCurrent = 1.0f;
    float levelLast = 1.0f, levelLastCurrent = 1.0f;
    float coef100 = 0.0f, coef80 = 0.0f, coef200 = 0.0f, coef1 = 0.0f, coef300 = 0.0f;
    // (1 - coef100) and (1 - coef300) to the frame's length: a frame of their glides at once.
    double reste100Trame = 1.0, reste300Trame = 1.0;
    int polarMode = 0;
    float glueCoef = 0.0f, coef60 = 0.0f, coef30 = 0.0f;

    // Room model.
    float studioSize = 0.0f;
    Salle rooms[kNbrSalles] = {};
    const Mur* walls = nullptr;
    const Axe* miroirs = nullptr;  // the current room's walls' mirror turns
    int noObstruction = 1;
    int wallCount = 0;
    int roomType = 0;
    int reflectionOrder = kMaxOrdre;
    // The images as heard at the microphone being expanded (images[p] at order p).
    PointImage* images[kMaxOrdre + 1] = {nullptr, nullptr, nullptr};
    // The images of the source being expanded, placed once for both microphones.
    PointImage imagesSource[kMaxOrdre + 1][kMaxMurs * kMaxMurs] = {};
    // Each microphone's axis (cosine and sine of angleAxe) while its angle stays.
    Axe axeMicro[kNbrMicros] = {};
    float angleAxe[kNbrMicros] = {};
    int axeAJour[kNbrMicros] = {};
    int tapCount[kNbrMicros][kNbrSources] = {};
    Reflexion taps[kNbrMicros][kNbrSources][kMaxTaps] = {};
    // What a source's taps at a microphone were last expanded from: positions
    // glide for both sources while often only one moves, and the same inputs
    // give the same taps. Compared bit for bit; the room's walls change only
    // with a new generation (studio size, initialisation).
    struct EntreesTaps {
        Coord source, microphone;
        float microphoneAngle, soundSpeed;
        const Mur* walls;
        int wallCount, noObstruction, order, generation;
    };
    EntreesTaps tapsDe[kNbrMicros][kNbrSources] = {};
    int tapsAJour[kNbrMicros][kNbrSources] = {};
    int generationSalles = 0;

    // Processing.
    // Smoothed gain and delay of every tap. Held in double: a float glide with
    // these small per-sample coefficients stops short of its target (a delay by
    // up to half a sample) at a place that depends on where it came from.
    double tapGain[kNbrMicros][kNbrSources][kMaxTaps] = {};
    double tapDelay[kNbrMicros][kNbrSources][kMaxTaps] = {};
    int resetSmoothing[kNbrSources] = {};
    // No pan or tap glides (a GlissePrises found every one at its target, and no target
    // has moved since): a sleeping frame has none to step.
    int prisesAuRepos = 0;
    // The glides of the sleeping frames since the last step (TrameMuette): their samples,
    // the sources that had an input (bit i) and the microphones. Stepped at once (Paie)
    // before a target moves (CiblesBougent), a coefficient changes or a frame is heard.
    static constexpr int kDusMax = 1 << 30;
    int dusEchantillons = 0;
    unsigned dusSources = 0;
    int dusMicros = 0;
    void Paie();
    void CiblesBougent();
    // The pans' and taps' glides of n samples at once (GlissePrises without the debt).
    void PasPrises(float* const* inputs, int n, int micros);
    int positionChanged[kNbrSources] = {};
    float minDelay = 0.0f;
    float normGain = 1.0f;
    int normalise = 1;
    int searchMinDelay = 1;
    float fixedMinDelay = 0.0f;
    int modified = 0;
    int moving = 0;
    float soundSpeedCurrent = 330.0f, soundSpeedTarget = 330.0f;
    float microAngle[kNbrMicros][2] = {};  // [micro][0 current, 1 target]
    Coord sourceCurrent[kNbrSources] = {};
    Coord sourceTarget[kNbrSources] = {};
    int active[kNbrSources] = {};
    int panMode[kNbrSources] = {};
    float pan[kNbrSources] = {};
    float panTarget[kNbrSources] = {};
    Coord micro[kNbrMicros][2] = {};  // [micro][0 current, 1 target]
    CGestionFifo fifo[kNbrSources];
    CDiffusion diffusion;
    // TraiteMicroBloc's gain of each tap over a block, where it is written out.
    double blocGain[kMaxTaps][kBloc] = {};
    // (1 - coef100)^j and (1 - coef300)^j for j = 0..kBloc: the taps' glides in closed form.
    double puissance100[kBloc + 1] = {};
    double puissance300[kBloc + 1] = {};

    // Diffusion send and pending changes.
    float diffusionLevel = 0.5f;
    int highPassChanged = 1;
    float highPassFrequency = 80.0f;
    float highPassGain = 1.0f, highPassMinusGain = 0.0f, highPassMinusPole = 0.0f;
    double highPassOutL = 0.0, highPassOutR = 0.0, highPassInL = 0.0, highPassInR = 0.0;
    int glueState = 0;
    float glueGain = 0.0f;
    float sendGain = 1.0f;
    int pendingDiffusionType = 0, pendingRoom = 0, pendingStudioSize = 0;
    int attenuationDirty = 0, attenuationArmed = 0, attenuationCount = 10;
    float attenuation = 1.0f;
    float diffusionDamping = 0.1f, diffusionFeedback = 0.1f;
    float poleTarget = 0.1f, poleCurrent = 0.1f, feedbackTarget = 0.1f, feedbackCurrent = 0.1f;
    int diffusionChanged = 0;
    int pendingRoomType = 0;
    float pendingStudio = 0.0f, studioGlide = 0.0f, pendingSoundSpeed = 330.0f;
    int pendingSearchMinDelay = 0;
    float pendingFixedMinDelay = 0.0f;
    int pendingPolarMode = 0;
    int pendingDiffusionTypeValue = 0;
    int diffusionType = CDiffusion::kTypeLarge;
    int silenceCount = 0;
    // What the diffusion's frame sent and gave out last, for its silence test.
    double sommeDiffusion = 0.0;
    float sortieDiffusion = 0.0f;
};

#endif
