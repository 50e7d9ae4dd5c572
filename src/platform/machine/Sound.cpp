#include "platform/machine/Sound.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace pw::platform {
namespace {

// Reads a decimal number at pos; returns fallback when none is there.
int ReadNumber(std::string_view music, std::size_t& pos, int fallback) {
  if (pos >= music.size() || !std::isdigit(static_cast<unsigned char>(music[pos]))) return fallback;
  int value = 0;
  while (pos < music.size() && std::isdigit(static_cast<unsigned char>(music[pos]))) {
    value = std::min(value * 10 + (music[pos++] - '0'), 100000);
  }
  return value;
}

// Dots after a length each add half of the previous addition.
double ReadDots(std::string_view music, std::size_t& pos) {
  double factor = 1, add = 0.5;
  while (pos < music.size() && music[pos] == '.') {
    factor += add;
    add /= 2;
    ++pos;
  }
  return factor;
}

}  // namespace

void PlayMusic(Sound& sound, std::string_view music, Rests rests) {
  int tempo = 120;  // quarter notes a minute
  int length = 4;   // a quarter note
  int octave = 4;
  std::size_t pos = 0;
  // Milliseconds of a note of length n (4 = quarter) at the current tempo.
  auto duration = [&](int n, double dots) {
    return std::chrono::milliseconds(std::lround(60000.0 / tempo * 4.0 / std::max(n, 1) * dots));
  };
  auto rest = [&](std::chrono::milliseconds rest_length) {
    if (rests == Rests::kPacing) {
      sound.PacingRest(rest_length);
    } else {
      sound.Rest(rest_length);
    }
  };
  while (pos < music.size()) {
    const char command = static_cast<char>(std::toupper(static_cast<unsigned char>(music[pos++])));
    switch (command) {
      case 'T':
        tempo = std::clamp(ReadNumber(music, pos, tempo), 32, 255);
        break;
      case 'L':
        length = std::clamp(ReadNumber(music, pos, length), 1, 64);
        break;
      case 'O':
        octave = std::clamp(ReadNumber(music, pos, octave), 0, 6);
        break;
      case '>':
        octave = std::min(octave + 1, 6);
        break;
      case '<':
        octave = std::max(octave - 1, 0);
        break;
      case 'P': {
        const int n = std::clamp(ReadNumber(music, pos, length), 1, 64);
        rest(duration(n, ReadDots(music, pos)));
        break;
      }
      case 'N': {
        const int note = ReadNumber(music, pos, 0);
        const auto length_ms = duration(length, ReadDots(music, pos));
        if (note == 0) {
          rest(length_ms);
        } else {
          const double hz = 440.0 * std::pow(2.0, (note - 46) / 12.0);
          sound.Tone(static_cast<int>(std::lround(hz)),
                     length_ms.count() / 1000.0 * kTicksPerSecond);
        }
        break;
      }
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G': {
        static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A-G from C
        int semitone = kSemitone[command - 'A'];
        if (pos < music.size() && (music[pos] == '#' || music[pos] == '+')) {
          ++semitone;
          ++pos;
        } else if (pos < music.size() && music[pos] == '-') {
          --semitone;
          ++pos;
        }
        const int n = std::clamp(ReadNumber(music, pos, length), 1, 64);
        const auto length_ms = duration(n, ReadDots(music, pos));
        // Octave 4 holds the A of 440 Hz; C of octave 4 is 9 semitones below it.
        const double hz = 440.0 * std::pow(2.0, (octave - 4) + (semitone - 9) / 12.0);
        sound.Tone(static_cast<int>(std::lround(hz)), length_ms.count() / 1000.0 * kTicksPerSecond);
        break;
      }
      default:
        break;  // blanks, M (music mode) and anything unknown
    }
  }
}

}  // namespace pw::platform
