// tvpcm32: the exported functions of the PCM/WAV conversion library.
//
// The binary interface keeps the system's export names, which carry a leading underscore
// (the decoration of the C calling convention on the system's first home); C++ code calls
// the functions by the names without it. Every function is meant for the user-interface
// thread only, except CopyPcm2Wav, which has no state.
//
// To play a PCM file: Init_PcmDll(program directory) once; then nextwave(),
// Pcm2Wav(aktwave(), file), and play aktwave() asynchronously.
#pragma once

#ifdef __cplusplus
class QWidget;
extern "C" {
#else
typedef struct QWidget QWidget;
#endif

#define TVPCM32_EXPORT __attribute__((visibility("default")))

// Stores the base directory (program directory; at most 259 characters are kept) and
// returns the stored copy.
TVPCM32_EXPORT const char* Init_PcmDll(const char* baseDirectory) __asm__("_Init_PcmDll");

// Decodes `count` line-coded bytes into 8-bit unsigned samples; returns `count`.
TVPCM32_EXPORT unsigned short CopyPcm2Wav(unsigned char* destination, const unsigned char* source,
                                          unsigned short count) __asm__("_CopyPcm2Wav");

// Encodes `count` 8-bit unsigned samples into line-coded bytes.
TVPCM32_EXPORT void CopyWav82Pcm(unsigned char* destination, const unsigned char* source,
                                 unsigned long count) __asm__("_CopyWav82Pcm");

// Encodes `count` 16-bit signed samples into line-coded bytes.
TVPCM32_EXPORT void CopyWav162Pcm(unsigned char* destination, const short* source,
                                  unsigned long count) __asm__("_CopyWav162Pcm");

// Writes the WAV file `wavPath` (8-bit mono 8000 Hz) from the PCM file `pcmPath`; 1 on
// success, 0 on failure. Failures to create the WAV file or to open the PCM file are shown
// in a message box ("Fehler") with the path; a missing PCM file leaves an empty WAV file
// and shows nothing.
TVPCM32_EXPORT int Pcm2Wav(const char* wavPath, const char* pcmPath) __asm__("_Pcm2Wav");

// Stops the sound this process plays, deletes the temporary WAV files and returns the path
// of a new one ("TVTM" + four digits + ".WAV" in the temporary directory).
TVPCM32_EXPORT const char* nextwave(void) __asm__("_nextwave");

// The path returned by the last nextwave(); empty before the first.
TVPCM32_EXPORT const char* aktwave(void) __asm__("_aktwave");

// Imports the WAV file `wavPath` as the PCM file `pcmPath` through the modal import
// dialog over `parent` (without a display: without the dialog, messages on standard
// error).
TVPCM32_EXPORT void OWL_ConvertWav(const char* pcmPath, const char* wavPath,
                                   QWidget* parent) __asm__("_OWL_ConvertWav");

#ifdef __cplusplus
}
#endif
