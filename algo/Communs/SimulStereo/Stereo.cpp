#include "Communs/SimulStereo/Stereo.h"

#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
}

int CStereo::Init(float sampleRate, int frameLength) {
  frameLength_ = frameLength;
  InitialisationCoefficients();
  int result = 0;
  for (auto& f : fifo_) {
    f.Init(sampleRate, kFifoMs);
    f.SetTypeInterp(4);
    if (f.Capacite() == 0) result = 1;
  }
  ChgtFreq(sampleRate);
  return result;
}

void CStereo::InitialisationCoefficients() {
  bypass_ = 0;
  levelA_ = levelB_ = 1.0f;
  normalise_ = 0;
  for (int& a : active_) a = 0;
}

void CStereo::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  samplesPerMs_ = sampleRate / 1000.0f;
  for (auto& f : fifo_) f.ChgtFreq(sampleRate);
  // Smoothing coefficients: to be completed with the room model.
}

void CStereo::ReStart() {
  // Diffusion send and network states: to be completed with the diffusion.
}

void CStereo::Fin() {
  for (auto& f : fifo_) f.Fin();
}

void CStereo::SetLeveldB(float a, float b, int normalise) {
  levelA_ = static_cast<float>(std::pow(10.0, a / 20.0));
  levelB_ = static_cast<float>(std::pow(10.0, b / 20.0));
  normalise_ = normalise;
}

void CStereo::ActivationSource(int source, int on) {
  if (SourceValide(source)) active_[source] = on;
}

void CStereo::SetPositionSourcePolaire(float r, float angle, int source) {
  if (!SourceValide(source)) return;
  Coord& c = sourceTarget_[source];
  c.radius = 7.0f * r;
  c.angle = angle;
  c.x = static_cast<float>(std::cos(angle) * c.radius);
  c.y = static_cast<float>(std::sin(angle) * c.radius);
}

void CStereo::SetPositionMicro(float x0, float y0, float x1, float y1, float e) {
  microTarget_[0] = Coord{14.0f * x0 - 7.0f, 14.0f * y0 - 7.0f, 0.0f, 0.0f};
  microTarget_[1] = Coord{14.0f * x1 - 7.0f, 14.0f * y1 - 7.0f, 0.0f, 0.0f};
  microAngleTarget_[0] = static_cast<float>(kPi / 2.0 + e / 2.0);
  microAngleTarget_[1] = static_cast<float>(kPi / 2.0 - e / 2.0);
}

void CStereo::SetRoom(int type, float soundSpeed, int searchMinDelay, float fixedMinDelay, int polarMode) {
  roomType_ = type;
  soundSpeed_ = soundSpeed;
  searchMinDelay_ = searchMinDelay;
  fixedMinDelay_ = fixedMinDelay;
  polarMode_ = polarMode;
}

void CStereo::Traitement(float** inputs, float* outL, float* outR, float*, float*, float*, float*, int n) {
  // Room rendering to be completed: a plain two-channel image.
  const float* left = (active_[0] != 0) ? inputs[0] : nullptr;
  const float* right = (active_[1] != 0 && inputs[1] != nullptr) ? inputs[1] : left;
  for (int i = 0; i < n; ++i) {
    outL[i] = left != nullptr ? left[i] : 0.0f;
    if (outR != nullptr) outR[i] = right != nullptr ? right[i] : 0.0f;
  }
}

float CStereo::AngleSource(int source) const { return SourceValide(source) ? sourceTarget_[source].angle : 0.0f; }
