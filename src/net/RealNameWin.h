#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/quistel.pb.h"
#include "ui/BaseWindow.h"

namespace quistel {

class Button;
class Image;

// The real-name form: the holder's name and identity card number go to the server; a
// verified adult enters, a verified minor meets the gate's hours. Neither the number nor the
// name is ever written to the log.
class RealNameWin : public BaseWindow {
  public:
    // The server found no such holder.
    static constexpr const char* kRefused = "姓名与身份证号不一致\n请检查后重新填写";
    // How long the submit button rests after a request.
    static constexpr double kSubmitPause = 2;

    void RegisterUIEvent() override;
    void OnEnable() override;
    void OnDisable() override;

    // Whether the holder of a well-formed number has had the 18th birthday by today's local
    // date; anything that is not such a number is not an adult.
    static bool IsAdult(const std::string& idCardNumber);
    // Removes every white-space character (ASCII and Unicode, the full-width space too).
    static std::string RemoveAllWhiteSpace(const std::string& text);

    // The request being checked; emptied once its answer is in.
    quistel::IdCard tempIdCard;
    Button* SubmitBtn = nullptr;

    bool IsChecking() const { return checking_; }

  private:
    void OnSubmit();
    void OnAnswer(const quistel::RCode& answer);
    void OnCheckFailed();
    void OnBack();
    void SetSubmitEnabled(bool enabled);

    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    std::uint64_t opening_ = 0;
    Image* submitImage_ = nullptr;
    bool checking_ = false;
    // The button's pause after a submit has run out.
    bool pauseOver_ = true;
};

}  // namespace quistel
