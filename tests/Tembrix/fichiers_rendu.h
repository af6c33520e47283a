// Files the render tests hand the command-line host and get back from it: whole files as
// bytes, and 32-bit float stereo WAV files at 44.1 kHz.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace quarvin_test {

using Octets = std::vector<char>;

inline Octets LitFichier(const std::filesystem::path& chemin) {
    std::ifstream in(chemin, std::ios::binary);
    return Octets(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void EcritFichier(const std::filesystem::path& chemin, const Octets& octets) {
    std::ofstream out(chemin, std::ios::binary);
    out.write(octets.data(), static_cast<std::streamsize>(octets.size()));
}

// Interleaved stereo samples (left, right, left...) as a 32-bit float WAV at 44.1 kHz.
inline void EcritWavStereo(const std::filesystem::path& chemin, const std::vector<float>& entrelaces) {
    constexpr std::uint32_t kTaux = 44100;
    const auto donnees = static_cast<std::uint32_t>(4 * entrelaces.size());
    Octets wav;
    const auto mot = [&wav](std::uint32_t v, int octets) {
        for (int k = 0; k < octets; ++k) wav.push_back(static_cast<char>((v >> (8 * k)) & 0xff));
    };
    const auto texte = [&wav](const char* t) { wav.insert(wav.end(), t, t + 4); };
    texte("RIFF");
    mot(36 + donnees, 4);
    texte("WAVE");
    texte("fmt ");
    mot(16, 4);
    mot(3, 2);  // float samples
    mot(2, 2);
    mot(kTaux, 4);
    mot(kTaux * 8, 4);
    mot(8, 2);
    mot(32, 2);
    texte("data");
    mot(donnees, 4);
    const auto* octets = reinterpret_cast<const char*>(entrelaces.data());
    wav.insert(wav.end(), octets, octets + donnees);
    EcritFichier(chemin, wav);
}

}  // namespace quarvin_test
