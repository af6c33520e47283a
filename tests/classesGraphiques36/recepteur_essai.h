// A receiver that writes down what reaches it ("name:operation(arguments)") in a log shared
// with others, and answers hit tests inside a rectangle of frame coordinates
// (left <= x < right, top <= y < bottom) with the index it was given.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"

class RecepteurEssai : public CReceptionMiseAJourComposant {
public:
    RecepteurEssai(std::string name, std::vector<std::string>& log, int index = -1, int left = 0, int top = 0,
                   int right = 0, int bottom = 0)
        : nom_(std::move(name)), journal_(log), index_(index), l_(left), t_(top), r_(right), b_(bottom) {}

    void MiseAJourComposant(int tag, float value) override { note("valeur", tag, value); }
    void MiseAJourMenuSousMenu(int tag, float entry, float subEntry) override { note("menu", tag, entry, subEntry); }
    void MiseAJourEnableMenu(float entry, int enabled) override { note("enable", entry, enabled); }
    void ChangementTypeComposant(int tag, long type) override { note("type", tag, type); }
    void AddRemoveComposant(int tag, int show) override { note("montre", tag, show); }
    void MiseAJourClavier(int tag, int note_, int state) override { note("clavier", tag, note_, state); }
    int GetIndexVST(int x, int y) override {
        note("hit", x, y);
        return x >= l_ && x < r_ && y >= t_ && y < b_ ? index_ : -1;
    }
    int GetTagVST() override { return index_; }

private:
    template <class... A>
    void note(const char* op, const A&... args) {
        std::ostringstream out;
        out << nom_ << ':' << op << '(';
        const char* sep = "";
        ((out << sep << args, sep = ","), ...);
        (void)sep;
        out << ')';
        journal_.push_back(out.str());
    }

    std::string nom_;
    std::vector<std::string>& journal_;
    int index_, l_, t_, r_, b_;
};
