// Port protocol shared by every signal module of both plug-ins.
//
// A module publishes each output as an stEchangeAudio record over a one-frame
// buffer it owns; each module input is a fixed list of stEntree connections.
// Connections are made, re-weighted and removed by identifier and nothing is
// allocated while doing so, so the programming thread may edit a list while
// the audio thread walks it.
#ifndef QUARVIN_ALGO_COMMUNS_ECHANGEAUDIO_H
#define QUARVIN_ALGO_COMMUNS_ECHANGEAUDIO_H

#include <bit>
#include <cstdint>

// Every module publishes type 3.
constexpr int kTypeEchangeAudio = 3;
// Mode 1: one value per sample; mode 2: control value, read from the first float.
constexpr int kModeParEchantillon = 1;
constexpr int kModeControle = 2;

// Connection types: how the receiving input reads its source.
constexpr int kTypeConnectionTrigg = 0;
constexpr int kTypeConnectionUnipolaire = 1;  // 0..1, read as 2x - 1 where the input applies it
constexpr int kTypeConnectionBipolaire = 2;   // -1..+1

struct stEchangeAudio {
    int type;
    int mode;
    float* buffer;
    std::int64_t reserve;  // 0 at set-up, read by nobody
    float reserve1;        // 1.0 at set-up, read by nobody
    float reserve2;        // 1.0 at set-up, read by nobody
};

struct stEntree {
    int identifier;          // -1 in an empty slot
    stEchangeAudio* source;  // the module's silent record (or none, for the engine) in an empty slot
    float amount;            // 0 when connected, set afterwards by amount changes
    int type;                // kTypeConnection*
    int algorithm;           // carried along, read by no input
};

// Slot capacities of the module families.
constexpr int kNbrSlotsModule = 16;       // envelopes, masks, delay, filters, first engine
constexpr int kNbrSlotsLfo = 5;           // LFOs of both plug-ins
constexpr int kNbrSlotsModuleSecond = 8;  // second plug-in's delay, envelope and filter
constexpr int kNbrSlotsMoteurSecond = 3;  // second plug-in's engine
constexpr int kNbrSlotsSuiveur = 2;       // second plug-in's transient follower

namespace EchangeAudio {

// Sets up a published record: type 3, the mode, the buffer and the spare fields.
void InitEchange(stEchangeAudio* record, int mode, float* buffer);

// Empties an input list: every one of the capacity slots gets identifier -1, the
// given source (a module's silent record, or none), amount 0, type 0 and
// algorithm 0; the count becomes 0.
void VideListe(stEntree* list, int* count, int capacity, stEchangeAudio* silent);

// Appends an entry: it lands in slot *count and the count grows; past the
// highest count (capacity - 1) the count is held there and the answer is true
// (full): the entry then sits uncounted in the last slot.
bool Connection(stEntree entry, stEntree* list, int* count, int capacity);

// Every slot (counted or not) that carries the identifier receives the amount.
void InitAmount(float amount, stEntree* list, int identifier, int capacity);

// Removes every counted entry with the identifier, shifting the later slots
// down one place each time; the last slot keeps its old content.
void Deconnection(stEntree* list, int* count, int identifier, int capacity);

// Sum over the counted entries of first-sample x amount; with applyType a
// unipolar (type 1) source x is read as 2x - 1. Entries without a source or
// buffer are skipped.
double SommeControle(const stEntree* list, int count, bool applyType);

// n floats at p take the value v, eight at a time (a frame's worth of a held value).
inline void Remplit(float* p, int n, float v) {
    float bloc[8];
    for (float& b : bloc) b = v;
    for (; n >= 8; n -= 8, p += 8) __builtin_memcpy(p, bloc, sizeof bloc);
    for (; n > 0; --n) *p++ = v;
}

// A buffer that light frames fill with one value: the value of the last fill is kept
// while that fill covered the whole of what is held, so that a next whole fill with the
// same value (compared bit for bit, so that a held -0 is not taken for a 0) leaves the
// buffer as it is. Oublie() once anything else has written the buffer.
struct stTenue {
    float valeur = 0.0f;
    bool valide = false;

    void Oublie() { valide = false; }
    // n floats at p take v; entier: they are the whole held part.
    void Remplit(float* p, int n, float v, bool entier) {
        if (entier && valide && std::bit_cast<std::uint32_t>(valeur) == std::bit_cast<std::uint32_t>(v)) return;
        EchangeAudio::Remplit(p, n, v);
        valeur = v;
        valide = entier;
    }
};

// One frame buffer of n zeroed floats, or none when n < 1 or memory is short.
float* AllocationTrame(int n);
// Frees a frame buffer and empties the address; an empty address is left alone.
void LiberationTrame(float*& buffer);

}  // namespace EchangeAudio

// One input list of capacity N with its count.
template <int N>
struct stListeEntrees {
    static_assert(N >= 2, "an input list needs room for one counted entry and the overflow slot");
    static constexpr int kCapacite = N;
    stEntree slot[N];
    int count;

    void Vide(stEchangeAudio* silent) { EchangeAudio::VideListe(slot, &count, N, silent); }
    bool Connecte(stEntree entry) { return EchangeAudio::Connection(entry, slot, &count, N); }
    void Amount(int identifier, float amount) { EchangeAudio::InitAmount(amount, slot, identifier, N); }
    void Deconnecte(int identifier) { EchangeAudio::Deconnection(slot, &count, identifier, N); }
    double SommeControle(bool applyType) const { return EchangeAudio::SommeControle(slot, count, applyType); }
};

// The numbered input lists of one module: K inputs of capacity N each, found
// by port number. Numbers the module does not have are ignored.
template <int N, int K>
class CPortsEntree {
public:
    explicit CPortsEntree(const int (&numbers)[K]) {
        for (int k = 0; k < K; ++k) {
            numero_[k] = numbers[k];
            liste_[k].Vide(nullptr);
        }
    }

    void Vide(stEchangeAudio* silent) {
        for (auto& l : liste_) l.Vide(silent);
    }
    stListeEntrees<N>* Liste(int input) {
        for (int k = 0; k < K; ++k) {
            if (numero_[k] == input) return &liste_[k];
        }
        return nullptr;
    }
    const stListeEntrees<N>* Liste(int input) const { return const_cast<CPortsEntree*>(this)->Liste(input); }
    // Whether any input holds a connection.
    bool UneConnexion() const {
        for (const auto& l : liste_) {
            if (l.count > 0) return true;
        }
        return false;
    }
    // Answers 1 when the list was full, 0 otherwise or for an unknown input.
    int Connecte(int input, stEchangeAudio* source, int identifier, int type, int algorithm) {
        stListeEntrees<N>* l = Liste(input);
        if (l == nullptr) return 0;
        return l->Connecte(stEntree{identifier, source, 0.0f, type, algorithm}) ? 1 : 0;
    }
    void Amount(int input, int identifier, float amount) {
        if (stListeEntrees<N>* l = Liste(input)) l->Amount(identifier, amount);
    }
    void Deconnecte(int input, int identifier) {
        if (stListeEntrees<N>* l = Liste(input)) l->Deconnecte(identifier);
    }

private:
    int numero_[K];
    stListeEntrees<N> liste_[K];
};

// One published output: its record, its owned buffer and its count of users.
struct stSortieEchange {
    stEchangeAudio record{};
    float* buffer = nullptr;
    int users = 0;

    // Allocates the buffer (n zeroed floats) and sets the record up over it; a
    // buffer still held from an earlier Init is freed first.
    void Init(int mode, int n);
    // Frees the buffer; the record no longer names it.
    void Fin();
    // Zeroes the first n floats of the buffer, when there is one.
    void Efface(int n);
    // One more user; answers the record.
    stEchangeAudio* Prend();
    // One user less, never below 0.
    void Libere();
};

// The K published outputs of one module, numbered from a first port number,
// with a total of users over all of them.
template <int K>
class CSortiesEchange {
public:
    explicit CSortiesEchange(int premier) : premier_(premier) {}

    // Allocates every output buffer (n zeroed floats) with its mode; total 0.
    void Init(const int (&modes)[K], int n) {
        for (int k = 0; k < K; ++k) sortie_[k].Init(modes[k], n);
        total = 0;
    }
    void Fin() {
        for (auto& s : sortie_) s.Fin();
    }
    // The output with that port number, none for other numbers.
    stSortieEchange* Sortie(int output) {
        return (output >= premier_ && output < premier_ + K) ? &sortie_[output - premier_] : nullptr;
    }
    // One more user on the output and in the total; none for an unknown number.
    stEchangeAudio* Prend(int output) {
        stSortieEchange* s = Sortie(output);
        if (s == nullptr) return nullptr;
        ++total;
        return s->Prend();
    }
    // One user less on the output and in the total (never below 0). Answers
    // whether the total is now 0; false for an unknown number.
    bool Libere(int output) {
        stSortieEchange* s = Sortie(output);
        if (s == nullptr) return false;
        s->Libere();
        if (--total <= 0) total = 0;
        return total == 0;
    }

    int total = 0;

private:
    int premier_;
    stSortieEchange sortie_[K];
};

#endif
