// The map editor as a mode of the executable (--map-editor SONG): the editor's scene on a song
// read from a sound file (WAV, FLAC, Ogg and what else libsndfile reads), in the window or drawn
// headless into PNG snapshots.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/display.h"

// Runs the editor on the song; `openDisplay` gives where the picture goes (null: nowhere). Runs
// `frames` frames, or until the window is closed when `window` asks for one, a display was given
// and no count is. Returns the exit code: 1, after `printProblem` has told why, when the song
// cannot be read.
int RunMapEditor(const std::string& songPath, const std::function<std::unique_ptr<engine::Display>()>& openDisplay,
                 bool window, std::optional<int> frames, const std::function<void(const std::string&)>& printProblem);
