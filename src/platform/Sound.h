#pragma once
// Sound: tones and the music-string service. Both return when the sound or
// rest is over.

#include <chrono>
#include <string_view>

namespace pw::platform {

// One tick of the PC system clock is 1/18.2 s.
inline constexpr double kTicksPerSecond = 18.2;

class Sound {
 public:
  virtual ~Sound() = default;
  // A tone of frequency hertz lasting ticks clock ticks.
  virtual void Tone(int frequency, double ticks) = 0;
  // Silence for the given time (a rest in a music string, or a short pause).
  virtual void Rest(std::chrono::milliseconds length) = 0;
};

// Plays a music string: T<tempo>, L<length>, P<length> (rests) and the notes
// A-G with # + - and a length, O<octave>, < >, dots; case ignored.
// "T180p16" is a rest of a sixteenth at 180 quarters a minute, about 83 ms.
void PlayMusic(Sound& sound, std::string_view music);

}  // namespace pw::platform
