// How an effect's engine programming stands, the same for both effects. The programming
// is a part the effect holds: it keeps a reference to the engine, takes the audio side's
// copy of the zone on each call, reads the few values below that its owner keeps up to
// date on the audio side, and tells the owner of a zone word it settled itself.
#pragma once

namespace qeffet {

// Told of a word the programming settled in the zone it programs from (an LFO rate held
// to a whole BPM, a forced source), as the index that writes it and the word's new value,
// so that the state chunk follows.
class ReglagesProgrammation {
public:
    virtual ~ReglagesProgrammation() = default;
    virtual void MotRegle(int index, float value) = 0;
};

// Hands the settled words to the UI side as the audio side's own writes: Passage is the
// hand-over between the sides (CoteAudio.h), origine the origin its merge reads.
template <class Passage>
class ReglagesVersPassage final : public ReglagesProgrammation {
public:
    ReglagesVersPassage(Passage& passage, int origine) : passage_(passage), origine_(origine) {}
    void MotRegle(int index, float value) override { passage_.EcritAudio(index, value, origine_); }

private:
    Passage& passage_;
    int origine_;
};

// What the programming reads besides the zone, kept by its owner on the audio side: the
// host's bar in quarter notes and its tempo, whether LFO rates are shown in BPM (the
// option) and whether the exact BPM key is held (no whole-BPM snap).
struct EntreesProgrammation {
    double beatsPerBar = 4.0;
    double hostTempo = 120.0;
    int tempoEnBpm = 0;
    int bpmExact = 0;
};

// The base of an effect's engine programming: the engine it programs, the owner it tells
// of the words it settles (none: nobody is told), and what it reads besides the zone.
template <class Algo>
class ProgrammationMoteur : public EntreesProgrammation {
public:
    using Reglages = ReglagesProgrammation;

protected:
    ProgrammationMoteur(Algo& algo, Reglages* reglages) : algo_(algo), reglages_(reglages) {}
    // What it reads besides the zone as at its construction, for an engine built anew.
    void EntreesInitiales() { static_cast<EntreesProgrammation&>(*this) = EntreesProgrammation{}; }
    void Regle(int index, float value) {
        if (reglages_ != nullptr) reglages_->MotRegle(index, value);
    }

    Algo& algo_;

private:
    Reglages* reglages_;
};

}  // namespace qeffet
