/*
 * Finds where a cutoff and a resonance fall on one of two grids, the 8x and the 2x sets of axes,
 * and bilinearly interpolates correction tables at that cell. Cellule clamps the inputs, gets the
 * column and row from Indice by searching from the previous cell, and takes fractions b and a from
 * the axes' stored differences. DansLaTable keeps a cell's corners inside the table and
 * InterpoleDedans blends them. CorrectionsSurEch8/2 make all three lookups from one cell and store
 * that cell through depart as the next call's starting guess; the single lookups take their cell
 * from the caller, and frequency results are multiplied by kDeuxPi.
 */
#include "Communs/Delay/Filtrage/FiltreCEM3320Tables.h"

namespace {

constexpr double kDeuxPi = 6.283185307179586;

// Largest index whose axis value is at most x, within [0, N - 2] (0 for a NaN). The
// search begins at a guess (the last cell's, where the cutoff moves every sample and
// seldom leaves its cell), which answers at once where it is still the index.
template <int N>
int Indice(const float (&axe)[N], double x, int depart) {
    // The guess stands when it is in range, its axis value is at most x, and it is either the last
    // cell or the next axis value exceeds x; a NaN x fails axe[depart] <= x and falls through to
    // the search.
    if (depart >= 0 && depart <= N - 2 && axe[depart] <= x && (depart == N - 2 || !(axe[depart + 1] <= x))) {
        return depart;
    }
    int lo = 0;
    int hi = N - 2;
    while (lo < hi) {
        // The midpoint rounds up so that lo = mid always moves. With axis {0, 1, 2, 3, 4} and x =
        // 2.5, lo 0 and hi 3 give mid 2, so lo becomes 2; then mid 3 is above 2.5, so hi becomes 2
        // and 2 is returned. An x below the first value, or a NaN, keeps lowering hi and ends at
        // 0.
        const int mid = (lo + hi + 1) / 2;
        if (axe[mid] <= x) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

template <int NF, int NR>
stCellule Cellule(const float (&freq)[NF], const stDiffAxe<NF>& freqDiff, const float (&res)[NR],
                  const stDiffAxe<NR>& resDiff, double f, double fMin, double fMax, double c, stCellule depart) {
    // The negated test also sends a NaN cutoff to fMin; a NaN or non-positive resonance becomes 0
    // just below.
    if (!(f >= fMin)) f = fMin;
    if (f > fMax) f = fMax;
    if (!(c > 0.0)) c = 0.0;
    stCellule k;
    k.col = Indice(freq, f, depart.col);
    k.b = static_cast<float>((freq[k.col] - f) / freqDiff.v[k.col]);
    k.row = Indice(res, c, depart.row);
    k.a = static_cast<float>((res[k.row] - c) / resDiff.v[k.row]);
    if (k.a > 1.0f) k.a = 1.0f;
    return k;
}

// The cell kept inside the table: the last row or column is reached as the far side
// of the cell before it.
template <int NR, int NF>
void DansLaTable(int& row, int& col, float& a, float& b) {
    // Indice already returns indices within 0..N-2, so this matters for cells handed in to the
    // single lookups: a row past NR-2 becomes the cell before it with a = 1, which lands exactly
    // on the last row.
    if (row < 0) row = 0;
    if (row > NR - 2) {
        row = NR - 2;
        a = 1.0f;
    }
    if (col < 0) col = 0;
    if (col > NF - 2) {
        col = NF - 2;
        b = 1.0f;
    }
}

// The bilinear lookup of a cell inside the table (its rows given).
double InterpoleDedans(const float* const* rows, int row, int col, float a, float b) {
    // Reads rows row and row+1 at columns col and col+1, so row must be at most NR-2 and col at
    // most NF-2; the blend is done in double.
    const float* r0 = rows[row];
    const float* r1 = rows[row + 1];
    const double v0 = (1.0 - b) * r0[col] + static_cast<double>(b) * r0[col + 1];
    const double v1 = (1.0 - b) * r1[col] + static_cast<double>(b) * r1[col + 1];
    return (1.0 - a) * v0 + static_cast<double>(a) * v1;
}

template <int NR, int NF>
double Interpole(const float* const (&rows)[NR], int row, int col, float a, float b) {
    DansLaTable<NR, NF>(row, col, a, b);
    return InterpoleDedans(rows, row, col, a, b);
}

// The three lookups of one cell at once.
template <int NR, int NF>
stCorrections Corrections(const float* const (&freq)[NR], const float* const (&l)[NR], const float* const (&c)[NR],
                          stCellule k, stCellule* depart) {
    *depart = k;
    // The cell is saved as the next search's start before clamping, and the clamp works on this
    // copy only.
    DansLaTable<NR, NF>(k.row, k.col, k.a, k.b);
    return {kDeuxPi * InterpoleDedans(freq, k.row, k.col, k.a, k.b), InterpoleDedans(l, k.row, k.col, k.a, k.b),
            InterpoleDedans(c, k.row, k.col, k.a, k.b)};
}

}  // namespace

stCellule CelluleSurEch8(double f, double c, stCellule depart) {
    // The 8x grid clamps cutoffs to 50..2500.
    return Cellule(sTableSurEch8ListeFreq, sTableSurEch8ListeFreqDiff, sTableSurEch8ListeRes, sTableSurEch8ListeResDiff,
                   f, 50.0, 2500.0, c, depart);
}

stCellule CelluleSurEch2(double f, double c, stCellule depart) {
    // The 2x grid clamps cutoffs to 4..10000.
    return Cellule(sTableSurEch2ListeFreq, sTableSurEch2ListeFreqDiff, sTableSurEch2ListeRes, sTableSurEch2ListeResDiff,
                   f, 4.0, 10000.0, c, depart);
}

double FreqSprt8(int row, int col, float a, float b) {
    return kDeuxPi * Interpole<kSurEch8NbrRes, kSurEch8NbrFreq>(sTableSurEch8AdrFreqSeparationTable, row, col, a, b);
}
double FreqSprt2(int row, int col, float a, float b) {
    return kDeuxPi * Interpole<kSurEch2NbrRes, kSurEch2NbrFreq>(sTableSurEch2AdrFreqSeparationTable, row, col, a, b);
}
double L_Sprt8(int row, int col, float a, float b) {
    return Interpole<kSurEch8NbrRes, kSurEch8NbrFreq>(sTableSurEch8AdrLSeparationTable, row, col, a, b);
}
double L_Sprt2(int row, int col, float a, float b) {
    return Interpole<kSurEch2NbrRes, kSurEch2NbrFreq>(sTableSurEch2AdrLSeparationTable, row, col, a, b);
}
double C_Sprt8(int row, int col, float a, float b) {
    return Interpole<kSurEch8NbrRes, kSurEch8NbrFreq>(sTableSurEch8AdrCSeparationTable, row, col, a, b);
}
double C_Sprt2(int row, int col, float a, float b) {
    return Interpole<kSurEch2NbrRes, kSurEch2NbrFreq>(sTableSurEch2AdrCSeparationTable, row, col, a, b);
}

stCorrections CorrectionsSurEch8(double f, double c, stCellule* depart) {
    return Corrections<kSurEch8NbrRes, kSurEch8NbrFreq>(
        sTableSurEch8AdrFreqSeparationTable, sTableSurEch8AdrLSeparationTable, sTableSurEch8AdrCSeparationTable,
        CelluleSurEch8(f, c, *depart), depart);
}
stCorrections CorrectionsSurEch2(double f, double c, stCellule* depart) {
    return Corrections<kSurEch2NbrRes, kSurEch2NbrFreq>(
        sTableSurEch2AdrFreqSeparationTable, sTableSurEch2AdrLSeparationTable, sTableSurEch2AdrCSeparationTable,
        CelluleSurEch2(f, c, *depart), depart);
}
