// Process-wide helpers that the framework and the panels share: trimming and
// splitting texts, the machine id, the platform client's folder and the
// paths below it, the program's own wave sounds, the wealth title of a
// silver amount, and colours written as "r g b" texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The platform client's ini: in the per-user configuration folder, section
// "SYSTEM", keys "ExePath" and "UniqueID".
constexpr const char* PLATFORM_INI_NAME = "gvlt.ini";
constexpr const char* PLATFORM_INI_SECTION = "SYSTEM";
constexpr std::size_t MACHINE_ID_SIZE = 32;  // 31 characters and the NUL

// Removes leading and trailing spaces (the character 32 only) in place;
// answers the text.
char* TrimSpaces(char* text);

// Splits the text in place at every '|' into at most maxCount fields.
// When the last field is reached and a '|' follows, it is cut there and
// *rest points after it; otherwise *rest is null. A null text gives 0.
int SplitFields(char* text, char** fields, int maxCount, char** rest);

// The machine id (at most 31 lower-case hexadecimal characters) in out:
// from the Ethernet adapters' addresses; without any, the stored "UniqueID";
// when that is empty too, a new random one, written back.
void GetUniqueID(char out[MACHINE_ID_SIZE]);

// Path of the platform client's ini.
std::string GetPlatformIniPath();
// "ExePath" of the platform client's ini, empty when missing.
std::string GetPlatformExePath();
// The folder of "ExePath" with its trailing separator (empty when missing,
// so that the paths built on it are relative to the current folder).
std::string GetPlatformDir();
// The advert host list below the platform folder.
std::string GetDomainListPath();

// Wave resources: the program's sounds by id. The default source reads
// "sounds/<id>.wav" in the program folder; tests install another.
using SoundResourceSource = std::function<bool(int id, std::string& bytes)>;
void SetSoundResourceSource(SoundResourceSource source);

// Plays the wave resource (one wave at a time: a new one ends the last; an
// id without a resource only stops the one that plays). Answers 1 when a
// wave was started, else 0.
int PlaySoundResource(int id, std::uint32_t flags);

// The wealth title of a silver amount (GBK, at most 10 bytes) into out of
// at least 16 bytes; answers out.
char* GetWealthTitle(std::int32_t silver, char* out);

// "r g b" (decimal, separated by spaces) as 0x00BBGGRR: a missing number
// repeats the last one read; each keeps its low 8 bits. An empty or null
// text gives the default.
std::uint32_t ParseColorTriplet(const char* text, std::uint32_t defaultColor);

std::string IntToString(int value);

// A decimal number as the command line and the ini files write them:
// leading spaces and one sign, digits up to the first other character, 0
// without digits; the value wraps to 32 bits.
std::int32_t ReadDecimal(const char* text);

// printf into a text; output past 1023 bytes is cut.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
