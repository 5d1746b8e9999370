// The recordings by telephone that the caller hears back before they count: the owner's new
// start announcement, a user's name and a caller greeting.
//
//   prompt ends    tone, state 5 (Recording) with the recording's step, no time limit
//   '#'            the recording stops (CallerDialogue::stopRecording); the review state
//                  plays "uebern.pcm"
//   review         "uebern.pcm" and the new recording alternate until the caller keeps
//                  ('1') or discards it; each service decides what that means
#pragma once

#include <string>
#include <string_view>

#include "server/dialogue/dialogue_mechanics.h"

namespace server {

inline constexpr std::string_view kReviewPrompt = "uebern.pcm";
inline constexpr std::string_view kThanksPrompt = "tnx.pcm";
inline constexpr std::string_view kRecordPrompt = "record.pcm";
// What a caller hears whose recording could not be made or found.
inline constexpr std::string_view kRecordingErrorPrompt = "error.pcm";

// Plays the prompt before a recording; a missing prompt must not leave the caller in
// silence, so its end is raised at once.
void askForRecording(DialogueMechanics& dialogue, ChannelIndex channel, std::string_view prompt);

// Starts the recording into `path` in state 5 with `step`; `review` follows when the caller
// ends it with '#'. A file that cannot be created sends the caller back to the
// announcement with "error.pcm".
void startReviewedRecording(DialogueMechanics& dialogue, ChannelIndex channel, RecordingStep step,
                            DialogueState review, const std::string& path);

// The end of a file in a review state: after the review prompt the recording plays (as a
// file of `kind`, for its activity entry), after the recording the prompt. A recording that
// is gone sends the caller back to the announcement with "error.pcm".
void continueReview(DialogueMechanics& dialogue, ChannelIndex channel, PromptKind kind);

// The name a recording is entered by in the activity list: its file name without extension.
std::string recordingEntryName(std::string_view path);

}  // namespace server
