// What an effect's audio side hands its idle tick, checked one hand-over at a time: each
// gives the tick work (TravailEnAttente), the next tick takes it, and the tick after that
// finds nothing again. Hand-overs are made as the audio side makes them, without the lock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quarvin_test {

template <class Effect>
struct HandOver {
    const char* what;
    std::function<void(Effect&)> hand;
    std::function<bool(Effect&)> taken;
};

template <class Effect>
void expectEachHandOverTakenByTheNextTick(Effect& fx, const std::vector<HandOver<Effect>>& handOvers) {
    for (const HandOver<Effect>& h : handOvers) {
        SCOPED_TRACE(h.what);
        h.hand(fx);
        EXPECT_TRUE(fx.TravailEnAttente());
        fx.idleTimer().fireNow();
        EXPECT_TRUE(h.taken(fx));
        fx.idleTimer().fireNow();
        EXPECT_FALSE(fx.TravailEnAttente());
    }
}

}  // namespace quarvin_test
