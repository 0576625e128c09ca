/*
 * Decodes packed channel messages into FluidSynth calls and sets up the system MIDI device around
 * them. The first stream opened on that device picks the sink: a sound font is looked up, a
 * synthesizer with audio output is tried, and silence takes over if either fails. That choice is
 * made once and shared by later streams, so the font setting must come before it. The setting and
 * the note about the outcome live in one record behind a mutex.
 */
#include "port/midi_synth.h"

#include <fluidsynth.h>

#include <cstdlib>
#include <mutex>
#include <utility>

#include "port/files.h"

namespace port {

// --- FluidSynthSink ----------------------------------------------------------

struct FluidSynthSink::Impl {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_audio_driver_t* driver = nullptr;

  // Tears down in reverse order of creation, since the driver draws on the synthesizer and both
  // were made from the settings. After a failed Open some of the pointers are still null.
  ~Impl() {
    if (driver) delete_fluid_audio_driver(driver);
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

namespace {

// FluidSynth reports its errors through a process-wide log function; they
// are kept for the caller's reason instead of going to the terminal.
std::mutex g_fluidLogMutex;
// Points at a local string of the Open in progress and is null between calls.
std::string* g_fluidLastError = nullptr;

void KeepFluidError(int, const char* message, void*) {
  // Each error overwrites the one before, so the last one reported becomes the reason.
  if (g_fluidLastError && message) *g_fluidLastError = message;
}

void QuietFluidLog(int, const char*, void*) {}

}  // namespace

FluidSynthSink::FluidSynthSink(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FluidSynthSink::~FluidSynthSink() = default;

std::unique_ptr<FluidSynthSink> FluidSynthSink::Open(const std::string& soundFont, bool audioOutput,
                                                     std::string& error) {
  // Held for the whole of Open, because the log functions and the error pointer are shared by the
  // process; two Opens at once would mix up their reasons.
  std::lock_guard<std::mutex> guard(g_fluidLogMutex);
  std::string fluidError;
  g_fluidLastError = &fluidError;
  fluid_set_log_function(FLUID_PANIC, KeepFluidError, nullptr);
  fluid_set_log_function(FLUID_ERR, KeepFluidError, nullptr);
  fluid_set_log_function(FLUID_WARN, QuietFluidLog, nullptr);
  fluid_set_log_function(FLUID_INFO, QuietFluidLog, nullptr);
  fluid_set_log_function(FLUID_DBG, QuietFluidLog, nullptr);
  // Clears the pointer on every way out. Being declared after the guard and the string, it is
  // destroyed before them, so the pointer never outlives its target.
  struct Forget {
    ~Forget() { g_fluidLastError = nullptr; }
  } forget;

  // Puts FluidSynth's own message, if one came, behind the text, and its null result becomes the
  // empty unique_ptr. What impl has built so far is freed on that return.
  auto fail = [&](const std::string& what) {
    error = what + (fluidError.empty() ? "" : ": " + fluidError);
    return nullptr;
  };
  auto impl = std::make_unique<Impl>();
  impl->settings = new_fluid_settings();
  if (!impl->settings) return fail("the synthesizer's settings cannot be made");
  fluid_settings_setnum(impl->settings, "synth.sample-rate", 44100.0);
  // Settings must be in place before the synthesizer is created from them. The thread-safe
  // interface is needed because playing threads send messages while the audio driver renders on
  // another.
  fluid_settings_setint(impl->settings, "synth.threadsafe-api", 1);
  impl->synth = new_fluid_synth(impl->settings);
  if (!impl->synth) return fail("the synthesizer cannot be started");
  // The final 1 resets the channels' presets, so that they take their instruments from the font
  // just loaded.
  if (fluid_synth_sfload(impl->synth, NativePath(soundFont).c_str(), 1) == FLUID_FAILED)
    return fail("the sound font " + soundFont + " cannot be loaded");
  if (audioOutput) {
    impl->driver = new_fluid_audio_driver(impl->settings, impl->synth);
    if (!impl->driver) return fail("the synthesizer has no audio output");
  }
  // The constructor is private, which std::make_unique could not reach.
  return std::unique_ptr<FluidSynthSink>(new FluidSynthSink(std::move(impl)));
}

// Unpacks status, channel and two 7-bit data bytes. For example 0x00643C90 gives status 0x90,
// channel 0, data1 60 and data2 100: a note-on for key 60 at velocity 100.
void FluidSynthSink::ShortMessage(std::uint32_t message) {
  fluid_synth_t* s = impl_->synth;
  int status = message & 0xF0;
  int channel = message & 0x0F;
  int data1 = (message >> 8) & 0x7F;
  int data2 = (message >> 16) & 0x7F;
  switch (status) {
    case 0x80: fluid_synth_noteoff(s, channel, data1); break;
    case 0x90:
      // In MIDI a note-on with velocity 0 means note-off.
      if (data2 == 0) fluid_synth_noteoff(s, channel, data1);
      else fluid_synth_noteon(s, channel, data1, data2);
      break;
    case 0xA0: fluid_synth_key_pressure(s, channel, data1, data2); break;
    case 0xB0: fluid_synth_cc(s, channel, data1, data2); break;
    case 0xC0: fluid_synth_program_change(s, channel, data1); break;
    case 0xD0: fluid_synth_channel_pressure(s, channel, data1); break;
    // The bend is a 14-bit value with the low seven bits first: data1 0 and data2 64 give 8192,
    // the centre.
    case 0xE0: fluid_synth_pitch_bend(s, channel, data1 | data2 << 7); break;
    default: break;  // system messages are not played
  }
}

void FluidSynthSink::Render(std::int16_t* samples, int frames) {
  // Left and right go to the same array at offsets 0 and 1 with a step of 2, so `samples` must
  // hold 2 * frames values.
  fluid_synth_write_s16(impl_->synth, frames, samples, 0, 2, samples, 1, 2);
}

// --- The system device -------------------------------------------------------

namespace {

struct SystemMidi {
  std::mutex mutex;
  std::string soundFontSetting;
  std::string note;
};

SystemMidi& TheSystemMidi() {
  // Built at first use, so a setting made during static initialization already finds it.
  static SystemMidi system;
  return system;
}

// Chooses the sink at the first stream: FluidSynth when a sound font and an
// output can be had, else silence, with a note that says which.
class SystemMidiDeviceImpl : public MidiDevice {
 public:
  int OpenStream(std::uint32_t deviceId, MidiStreamCallback callback, void* instance,
                 std::unique_ptr<MidiStream>& out) override {
    // Threads that open their first streams together wait here until one of them has chosen the
    // sink.
    std::call_once(once_, [this] { device_ = std::make_unique<ThreadedMidiDevice>(ChooseSink()); });
    return device_->OpenStream(deviceId, callback, instance, out);
  }

 private:
  static std::unique_ptr<MidiSink> ChooseSink() {
    std::string font = FindSoundFont();
    std::string note;
    std::unique_ptr<MidiSink> sink;
    if (font.empty()) {
      note = "MIDI: no General MIDI sound font found; music plays silently";
    } else {
      std::string error;
      sink = FluidSynthSink::Open(font, true, error);
      note = sink ? "MIDI: synthesizer with the sound font " + font
                  : "MIDI: " + error + "; music plays silently";
    }
    SystemMidi& system = TheSystemMidi();
    // Locked only now: FindSoundFont takes the same mutex, and loading a font under it would hold
    // up the setters.
    std::lock_guard<std::mutex> guard(system.mutex);
    system.note = note;
    if (!sink) sink = std::make_unique<NullMidiSink>();
    return sink;
  }

  std::once_flag once_;
  std::unique_ptr<ThreadedMidiDevice> device_;
};

}  // namespace

std::string FindSoundFont() {
  std::string setting;
  {
    SystemMidi& system = TheSystemMidi();
    std::lock_guard<std::mutex> guard(system.mutex);
    // Copied out so that the file checks below run without the lock.
    setting = system.soundFontSetting;
  }
  // The environment counts only when no setting was made. A setting that names no file falls
  // through to the system fonts, not to the environment.
  if (setting.empty()) {
    if (const char* env = std::getenv("KSL_MIDI_SOUNDFONT")) setting = env;
  }
  bool isDirectory = false;
  if (!setting.empty() && RealFileSystem().Exists(setting, &isDirectory) && !isDirectory) return setting;
  for (const char* path : kSystemSoundFonts)
    if (RealFileSystem().Exists(path, &isDirectory) && !isDirectory) return path;
  return {};
}

void SetMidiSoundFont(std::string path) {
  SystemMidi& system = TheSystemMidi();
  std::lock_guard<std::mutex> guard(system.mutex);
  system.soundFontSetting = std::move(path);
}

std::string TakeMidiDeviceNote() {
  SystemMidi& system = TheSystemMidi();
  std::lock_guard<std::mutex> guard(system.mutex);
  // Leaves an empty string behind, so the note is handed out a single time.
  return std::exchange(system.note, std::string());
}

MidiDevice& SystemMidiDevice() {
  static SystemMidiDeviceImpl device;
  return device;
}

}  // namespace port
