// Stereo simulator: up to 10 mono sources placed in a modelled room and picked
// up by two microphones through per-source delay lines.
//
// Working shape for the engine: life cycle, delay lines, setters and the frame
// call are in place; the room model and the tap rendering are to be completed,
// and until then source 0 goes to the left image and source 1 (source 0 when
// source 1 is off or absent) to the right image.
#ifndef QUARVIN_ALGO_SIMULSTEREO_STEREO_H
#define QUARVIN_ALGO_SIMULSTEREO_STEREO_H

#include "Communs/GestionFifo/GestionFifo.h"

class CStereo {
 public:
  static constexpr int kNbrSources = 10;
  static constexpr float kFifoMs = 200.0f;

  CStereo() = default;
  ~CStereo() = default;
  CStereo(const CStereo&) = delete;
  CStereo& operator=(const CStereo&) = delete;

  // 0 ok, 1 allocation failed.
  int Init(float sampleRate, int frameLength);
  void InitialisationCoefficients();
  void ChgtFreq(float sampleRate);
  void ReStart();
  void Fin();

  void SetByPass(int on) { bypass_ = on; }
  void SetLeveldB(float a, float b, int normalise);
  void ActivationSource(int source, int on);
  void SetPositionSourcePolaire(float r, float angle, int source);
  void SetPositionMicro(float x0, float y0, float x1, float y1, float e);
  void SetRoom(int type, float soundSpeed, int searchMinDelay, float fixedMinDelay, int polarMode);

  // inputs: one entry per source (n samples or none), read only while the source
  // is active. outR, workR and sendR are all given or all absent.
  void Traitement(float** inputs, float* outL, float* outR, float* workL, float* workR, float* sendL,
                  float* sendR, int n);

  // Target angle of a source (polar placement), 0 for an unknown source.
  float AngleSource(int source) const;

 private:
  struct Coord {
    float x, y, radius, angle;
  };
  static bool SourceValide(int source) { return source >= 0 && source < kNbrSources; }

  float sampleRate_ = 44100.0f;
  float samplesPerMs_ = 44.1f;
  int frameLength_ = 0;
  int bypass_ = 0;
  float levelA_ = 1.0f, levelB_ = 1.0f;
  int normalise_ = 0;
  int roomType_ = 0;
  float soundSpeed_ = 990.0f;
  int searchMinDelay_ = 0;
  float fixedMinDelay_ = 2.5f;
  int polarMode_ = 1;
  int active_[kNbrSources]{};
  Coord sourceTarget_[kNbrSources]{};
  Coord microTarget_[2]{};
  float microAngleTarget_[2]{};
  CGestionFifo fifo_[kNbrSources];
};

#endif
