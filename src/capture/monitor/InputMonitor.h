#pragma once

#include "platform/camera/CameraFrame.h"
#include "platform/camera/CameraSource.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTimer;

namespace qc {

class SettingsStore;

// Tells the user, before and during a take, whether the chosen microphone and camera really
// deliver something.
//
// The microphone meter records the chosen input on a stream of its own and publishes a
// scrolling row of 12 level bars, and the verdict `micSilent` when nothing was heard for 3 s
// after opening; `micSeemsDead` adds that this microphone was never heard by the program at all
// (every microphone that ever gave sound is remembered in the settings under "micsHeard").
//
// The black-picture detector measures the brightness of at most two camera pictures a second
// and publishes `cameraBlack` when none was bright enough for 1.5 s.
//
// Everything but `cameraFrame` belongs to the main thread; the published values change there.
class InputMonitor : public QObject {
    Q_OBJECT

public:
    static constexpr int kBarCount = 12;

    explicit InputMonitor(QObject* parent = nullptr);
    // With the settings store that remembers heard microphones (tests use their own).
    explicit InputMonitor(SettingsStore& store, QObject* parent = nullptr);
    ~InputMonitor() override;

    // Each 0 to 1, oldest first, always 12.
    const std::vector<float>& levels() const { return levels_; }
    bool micSilent() const { return micSilent_; }
    bool cameraBlack() const { return cameraBlack_; }
    // Silent, and the microphone of that verdict was never heard before.
    bool micSeemsDead() const;

    // Called once per opening of the meter, when its microphone is first heard.
    std::function<void()> onHeard;

    // Opens (`on`), keeps or closes the meter on the input `deviceID` (the sound server's name
    // of the input; none for the default one). Opening on the device already open does nothing;
    // on another device it closes the first. Closing forgets the verdict unless `keepVerdict`
    // and the verdict belongs to `deviceID`. An input that can't be opened leaves the meter
    // closed without a word; an unknown one is replaced by the default input.
    void monitorMic(bool on, const std::optional<std::string>& deviceID, bool keepVerdict = false);

    // Watches the pictures of a camera somebody else runs, as long as that camera lives; the
    // next reading starts the 1.5 s clock afresh. The camera must not outlive the program's
    // event loop.
    void watchCamera(camera::CameraSource& source);
    // Hands one picture to the detector directly (during a take, from the recorder's frame
    // observer). Shares the twice-a-second limit with the watched camera. Any thread.
    void cameraFrame(const camera::CameraFrame& frame);

    // The mean brightness 0 to 255 of a picture, from about 64 × 36 samples; nothing for an
    // empty one. Any thread.
    static std::optional<float> luma(const camera::CameraFrame& frame);
    // The bar for a level in dB: -60 dB and below empty, -10 dB and above full.
    static float levelBar(float db);

signals:
    void levelsChanged();
    void micSilentChanged(bool silent);
    void cameraBlackChanged(bool black);

private:
    struct Bridge;
    class MicReader;
    struct MicSession;
    using Device = std::optional<std::string>; // none: the default input

    void stopMic(bool keepVerdict);
    void took(float db, long long generation);
    void tick();
    void judgeMic(std::optional<float> db);
    void saw(float brightness);
    void setLevels(std::vector<float> levels);
    std::string heardKey(const Device& device) const;

    SettingsStore& store_;
    std::shared_ptr<Bridge> bridge_;
    std::vector<float> levels_ = std::vector<float>(kBarCount, 0.0f);
    bool micSilent_ = false;
    bool cameraBlack_ = false;
    std::unique_ptr<MicSession> micSession_;
    std::optional<Device> micDeviceID_;   // none: the meter is closed
    std::optional<Device> checkedDevice_; // none: no verdict
    double micStarted_ = 0;
    bool micHeard_ = false;
    double lastLight_ = 0;
    bool cameraWaiting_ = true;
    long long micGeneration_ = 0;
    double lastLevel_ = -1e300;
    QTimer* ticker_ = nullptr;
};

} // namespace qc
