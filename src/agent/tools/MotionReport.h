#pragma once

#include "editor/preview/AgentFrames.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace qc::agent {

// What get_motion was asked: the span in the request's timebase, the step between samples
// and the answer's form.
struct MotionRequest {
    double start = 0;
    double end = 1'000'000;
    double step = 0.5;
    bool json = false;

    // Numbers of another type count as absent; the step defaults to 0.1 s when a span was
    // named at all ("start" or "end" present), else 0.5 s over the whole video.
    static MotionRequest read(const nlohmann::json& arguments);
};

// The step actually used: never below a 60th of a second.
double motionStep(double step);

// The output times sampled from `from` to `last`, `step` apart, at most 600 of them.
std::vector<double> motionSampleTimes(double from, double last, double step);

// Sentences that name the stretches worth fixing: the pointer out of the frame, the webcam
// over it, the camera held at an edge. Never empty.
std::vector<std::string> motionNotes(const std::vector<editor::MotionSample>& samples);

// The answer: the notes, a legend and a tab-separated table; or, with `json`, an object of
// notes and samples.
std::string motionAnswerTable(const std::vector<editor::MotionSample>& samples, const std::vector<std::string>& notes,
                              double step);
nlohmann::json motionAnswerJson(const std::vector<editor::MotionSample>& samples, const std::vector<std::string>& notes);

} // namespace qc::agent
