/*
 * Manages audio-exchange records and the connection lists that point at them. A record points at a
 * float buffer, and each list entry points at a record with an amount and a type. SommeControle
 * reads the first sample of each counted entry's buffer, scaled by its amount. stSortieEchange
 * owns its buffer and the record pointing at it: Init comes before Prend, and Fin frees the buffer
 * and clears the record's pointer.
 */
#include "Communs/EchangeAudio.h"

#include <cmath>
#include <new>

namespace EchangeAudio {

void InitEchange(stEchangeAudio* record, int mode, float* buffer) {
    record->type = kTypeEchangeAudio;
    record->mode = mode;
    record->buffer = buffer;
    record->reserve = 0;
    record->reserve1 = 1.0f;
    record->reserve2 = 1.0f;
}

void VideListe(stEntree* list, int* count, int capacity, stEchangeAudio* silent) {
    for (int i = 0; i < capacity; ++i) {
        list[i] = stEntree{-1, silent, 0.0f, 0, 0};
    }
    *count = 0;
}

// Once the list is full, the count stays at capacity - 1, the slot at that index is overwritten
// and the answer is true.
bool Connection(stEntree entry, stEntree* list, int* count, int capacity) {
    const int highest = capacity - 1;
    int c = *count;
    if (c < 0) c = 0;
    if (c > highest) c = highest;
    // The slot is written before the count grows, so a reader on the audio
    // thread never counts a slot that is not yet filled.
    list[c] = entry;
    ++c;
    if (c > highest) {
        *count = highest;
        return true;
    }
    *count = c;
    return false;
}

void InitAmount(float amount, stEntree* list, int identifier, int capacity) {
    for (int i = 0; i < capacity; ++i) {
        if (list[i].identifier == identifier) list[i].amount = amount;
    }
}

void Deconnection(stEntree* list, int* count, int identifier, int capacity) {
    int j = 0;
    while (j < *count) {
        // After a removal j stays put, so the entry shifted into slot j is checked too and every
        // duplicate of the identifier goes.
        if (list[j].identifier == identifier) {
            // Shift first, then lower the count: the counted slots stay valid.
            for (int k = j; k < capacity - 1; ++k) list[k] = list[k + 1];
            --*count;
        } else {
            ++j;
        }
    }
}

double SommeControle(const stEntree* list, int count, bool applyType) {
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const stEchangeAudio* source = list[i].source;
        if (source == nullptr || source->buffer == nullptr) continue;
        double x = source->buffer[0];
        // A unipolar source in 0..1 is mapped to -1..1: 0.75 gives 0.5.
        if (applyType && list[i].type == kTypeConnectionUnipolaire) x = 2.0 * x - 1.0;
        sum += x * list[i].amount;
    }
    return sum;
}

float* AllocationTrame(int n) {
    if (n < 1) return nullptr;
    // Zero-filled; null when n < 1 or the allocation fails.
    return new (std::nothrow) float[static_cast<unsigned>(n)]();
}

void LiberationTrame(float*& buffer) {
    delete[] buffer;
    buffer = nullptr;
}

}  // namespace EchangeAudio

void stSortieEchange::Init(int mode, int n) {
    EchangeAudio::LiberationTrame(buffer);
    buffer = EchangeAudio::AllocationTrame(n);
    EchangeAudio::InitEchange(&record, mode, buffer);
    users = 0;
}

void stSortieEchange::Fin() {
    EchangeAudio::LiberationTrame(buffer);
    record.buffer = nullptr;
}

void stSortieEchange::Efface(int n) {
    if (buffer == nullptr) return;
    for (int i = 0; i < n; ++i) buffer[i] = 0.0f;
}

stEchangeAudio* stSortieEchange::Prend() {
    ++users;
    return &record;
}

void stSortieEchange::Libere() {
    // Extra releases hold the count at 0.
    if (--users < 0) users = 0;
}
