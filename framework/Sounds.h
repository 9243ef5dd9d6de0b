#pragma once
// Sound files played from memory. A file is read once, by its full path, and
// handed to the platform as bytes: a bare name would be searched for in the
// current folder first, and some platforms pass the name through the ANSI
// code page and a short path buffer, which loses folders named outside it.
#include <map>
#include <string>

namespace lumek {

// True when `bytes` are a RIFF WAVE image whose every chunk, a format and a
// data chunk among them, lies inside the bytes. A sound played from memory
// has no length but its header's: anything else would be read beyond its end.
bool IsWholeWave(const std::string& bytes);

class SoundFiles {
 public:
  SoundFiles() = default;
  // Stops a sound still playing from these bytes before they are freed.
  ~SoundFiles();
  SoundFiles(const SoundFiles&) = delete;
  SoundFiles& operator=(const SoundFiles&) = delete;

  // The bytes of the file at `path`, read on first need. A file that cannot
  // be read, or is no whole wave, gives no bytes and is tried again at the next call.
  const std::string& Bytes(const std::wstring& path);
  // The path whose bytes start at `data`; empty for memory not read here.
  std::wstring PathOf(const void* data) const;
  // Starts the file's sound without waiting and without the default sound;
  // false when there was nothing to play or the platform refused it.
  bool Play(const std::wstring& path);

 private:
  std::map<std::wstring, std::string> files_;
  // A sound was handed to the platform from these bytes: it may still play.
  bool played_ = false;
};

// The process's sound files, read bytes valid while a sound plays on; at the
// process's exit they stop the beat still playing before they go.
SoundFiles& Sounds();

// Plays through the process's sound files.
bool PlaySoundFile(const std::wstring& path);

}  // namespace lumek
