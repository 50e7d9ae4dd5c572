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
  // A rest that paces a polling loop, not the user: it ends as soon as a key
  // or a mouse report comes (at once when one came since the loop last
  // waited, or when keys typed ahead wait for a loop that reads them). With
  // nothing coming it lasts at least its length, so the loop never spins; a
  // backend may let it last until input comes once nothing has come for a
  // while, since the loop then has nothing to do.
  virtual void PacingRest(std::chrono::milliseconds length) { Rest(length); }
};

// What the rests of a music string are.
enum class Rests {
  kTimed,   // silence for their length
  kPacing,  // pacing rests (see Sound::PacingRest)
};

// Plays a music string: T<tempo>, L<length>, P<length> (rests) and the notes
// A-G with # + - and a length, O<octave>, < >, dots; case ignored.
// "T180p16" is a rest of a sixteenth at 180 quarters a minute, about 83 ms.
void PlayMusic(Sound& sound, std::string_view music, Rests rests = Rests::kTimed);

}  // namespace pw::platform
