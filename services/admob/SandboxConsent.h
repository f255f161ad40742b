#pragma once
// The sandbox of the consent SDK. The form is a dialog overlay: clicking "Consent" or closing it
// ends the form without error and leaves the status Obtained.
//
// Settings section "consent" (every key optional):
//   latencySeconds;
//   update {default, next}: "required" | "notRequired" | {"error": text}        (default "required")
//   formLoad {default, next}: "auto" | "form" | {"error": text}                  (default "auto": a
//     form while consent is required, else the error "No form is available.")
//   formShow {default, next}: "dialog" | {"error": text}                         (default "dialog")
//   autoCloseSeconds: the dialog closes itself (consenting) after this long; null waits for the user.

#include <optional>
#include <string>

#include "services/admob/ConsentSdk.h"
#include "services/core/SandboxContext.h"

namespace services {

struct ConsentUpdateOutcome {
  ConsentStatus status = ConsentStatus::Required;
  std::optional<std::string> error;
};

struct ConsentFormOutcome {
  enum class Kind { Auto, Form, Error } kind = Kind::Auto;  // Form and Error only for loads
  std::optional<std::string> error;
};

class SandboxConsent final : public ConsentSdk {
 public:
  explicit SandboxConsent(SandboxContext& context);

  void configure(const ConfigReader& section);

  OutcomeQueue<ConsentUpdateOutcome>& updateOutcomes() { return update_; }
  OutcomeQueue<ConsentFormOutcome>& formLoadOutcomes() { return formLoad_; }
  // Kind::Auto shows the dialog; Kind::Error fails the show.
  OutcomeQueue<ConsentFormOutcome>& formShowOutcomes() { return formShow_; }
  void setAutoCloseSeconds(std::optional<double> seconds) { autoCloseSeconds_ = seconds; }
  void setLatency(double seconds) { latency_ = seconds; }

  void update(const ConsentRequestParameters& parameters,
              std::function<void(const std::optional<FormError>& error)> completed) override;
  ConsentStatus consentStatus() const override;
  void loadForm(
      std::function<void(std::shared_ptr<ConsentForm> form, const std::optional<FormError>& error)> completed) override;
  void reset() override;

  // Used by the form objects.
  void showForm(std::function<void(const std::optional<FormError>& error)> closed);

 private:
  double latency() const { return context_->latency(latency_); }

  SandboxContext* context_;
  std::optional<double> latency_;
  OutcomeQueue<ConsentUpdateOutcome> update_;
  OutcomeQueue<ConsentFormOutcome> formLoad_;
  OutcomeQueue<ConsentFormOutcome> formShow_;
  std::optional<double> autoCloseSeconds_ = 3.0;
  ConsentStatus status_ = ConsentStatus::Unknown;
  // Forms handed out may outlive the SDK; they go quiet once this has gone.
  std::shared_ptr<const bool> lifetime_ = std::make_shared<const bool>(true);
};

}  // namespace services
