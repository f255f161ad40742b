/*
 * Simulates the consent flow around a single status, which update, a finished form and reset
 * change. Each operation takes its scripted outcome when called but applies it later from the
 * queue, so the status that counts is the one at completion. The usual order is update, then
 * loadForm, then show on the form received, which leads back into showForm here. Forms keep a weak
 * lifetime token, as a caller may hold one longer than this object lives.
 */
#include "services/admob/SandboxConsent.h"

namespace services {

namespace {

constexpr const char* kService = "consent";
constexpr int kInternalError = 1;

// Accepts two words or an object with a text "error"; anything else fills `error` and gives
// nullopt. The Unknown status paired with an error is a filler, since update ignores the status
// when an error is present.
std::optional<ConsentUpdateOutcome> parseUpdate(const nlohmann::json& json, std::string& error) {
  if (json == "required") return ConsentUpdateOutcome{ConsentStatus::Required, std::nullopt};
  if (json == "notRequired") return ConsentUpdateOutcome{ConsentStatus::NotRequired, std::nullopt};
  if (json.is_object() && json.contains("error") && json.at("error").is_string())
    return ConsentUpdateOutcome{ConsentStatus::Unknown, json.at("error").get<std::string>()};
  error = "expected \"required\", \"notRequired\" or {\"error\": text}";
  return std::nullopt;
}

// `shows` is the word for success in the given setting: "form" when loading, "dialog" when
// showing. Only "form" yields Kind::Form; "dialog" becomes Auto, which is enough because showForm
// tells apart errors alone.
std::optional<ConsentFormOutcome> parseFormOutcome(const nlohmann::json& json, const char* shows, std::string& error) {
  if (json == "auto" || json == shows)
    return ConsentFormOutcome{json == "form" ? ConsentFormOutcome::Kind::Form : ConsentFormOutcome::Kind::Auto,
                              std::nullopt};
  if (json.is_object() && json.contains("error") && json.at("error").is_string())
    return ConsentFormOutcome{ConsentFormOutcome::Kind::Error, json.at("error").get<std::string>()};
  error = std::string("expected \"") + shows + "\" or {\"error\": text}";
  return std::nullopt;
}

// No error becomes a JSON null, so the key is still present in the report.
nlohmann::json errorJson(const std::optional<FormError>& error) {
  return error ? nlohmann::json{{"errorCode", error->errorCode}, {"message", error->message}} : nlohmann::json();
}

class SandboxConsentForm final : public ConsentForm {
 public:
  SandboxConsentForm(SandboxConsent& owner, std::weak_ptr<const bool> ownerLifetime)
      : owner_(&owner), ownerLifetime_(std::move(ownerLifetime)) {}
  // Once the owner is gone this does nothing, and `closed` is not run.
  void show(std::function<void(const std::optional<FormError>& error)> closed) override {
    if (!ownerLifetime_.expired()) owner_->showForm(std::move(closed));
  }

 private:
  SandboxConsent* owner_;
  std::weak_ptr<const bool> ownerLifetime_;
};

}  // namespace

const char* toString(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown:
      return "Unknown";
    case ConsentStatus::NotRequired:
      return "NotRequired";
    case ConsentStatus::Required:
      return "Required";
    case ConsentStatus::Obtained:
      return "Obtained";
  }
  return "Unknown";
}

SandboxConsent::SandboxConsent(SandboxContext& context) : context_(&context) {}

void SandboxConsent::configure(const ConfigReader& section) {
  section.readLatencyOverride("latencySeconds", latency_);
  section.readOutcomes<ConsentUpdateOutcome>("update", update_, parseUpdate);
  // Loading and showing share one parser and differ only in the accepted word.
  section.readOutcomes<ConsentFormOutcome>(
      "formLoad", formLoad_, [](const nlohmann::json& j, std::string& e) { return parseFormOutcome(j, "form", e); });
  section.readOutcomes<ConsentFormOutcome>(
      "formShow", formShow_, [](const nlohmann::json& j, std::string& e) { return parseFormOutcome(j, "dialog", e); });
  section.readOptionalSeconds("autoCloseSeconds", autoCloseSeconds_);
}

void SandboxConsent::update(const ConsentRequestParameters& parameters,
                            std::function<void(const std::optional<FormError>& error)> completed) {
  context_->call(kService, "update",
                 {{"tagForUnderAgeOfConsent", parameters.tagForUnderAgeOfConsent},
                  {"debugGeography", static_cast<int>(parameters.debugSettings.debugGeography)},
                  {"testDeviceHashedIds", parameters.debugSettings.testDeviceHashedIds}});
  const ConsentUpdateOutcome outcome = update_.take();
  context_->queue.post(latency(), [this, outcome, completed = std::move(completed)] {
    std::optional<FormError> error;
    // An error leaves the status as it was. Consent already obtained survives an update that says
    // Required, but NotRequired replaces it: Obtained with "required" stays Obtained, Obtained
    // with "notRequired" becomes NotRequired.
    if (outcome.error)
      error = FormError{kInternalError, *outcome.error};
    else if (status_ != ConsentStatus::Obtained || outcome.status == ConsentStatus::NotRequired)
      status_ = outcome.status;
    context_->callback(kService, "updateCompleted", {{"error", errorJson(error)}, {"status", toString(status_)}});
    if (completed) completed(error);
  });
}

// Reading the status is itself reported to the context, so polling it adds entries.
ConsentStatus SandboxConsent::consentStatus() const {
  context_->call(kService, "consentStatus", {{"result", toString(status_)}});
  return status_;
}

void SandboxConsent::loadForm(
    std::function<void(std::shared_ptr<ConsentForm> form, const std::optional<FormError>& error)> completed) {
  context_->call(kService, "loadForm");
  const ConsentFormOutcome outcome = formLoad_.take();
  context_->queue.post(latency(), [this, outcome, completed = std::move(completed)] {
    std::optional<FormError> error;
    // Auto offers a form only if consent is Required when the load completes, so an update
    // finishing in between counts. Kind::Form offers one whatever the status: after consent was
    // obtained, "auto" gives an error and "form" still gives a form.
    if (outcome.kind == ConsentFormOutcome::Kind::Error)
      error = FormError{kInternalError, outcome.error.value_or("")};
    else if (outcome.kind == ConsentFormOutcome::Kind::Auto && status_ != ConsentStatus::Required)
      error = FormError{kInternalError, "No form is available."};
    // The caller gets either a form or an error, not both and not neither.
    std::shared_ptr<ConsentForm> form = error ? nullptr : std::make_shared<SandboxConsentForm>(*this, lifetime_);
    context_->callback(kService, "loadFormCompleted", {{"form", form != nullptr}, {"error", errorJson(error)}});
    if (completed) completed(form, error);
  });
}

// A failure is reported after one latency. A success takes two, one before the dialog opens and
// one after it ends: with 0.5 seconds, the dialog opens 0.5 seconds after the call and `closed`
// runs 0.5 seconds after the dialog's callback.
void SandboxConsent::showForm(std::function<void(const std::optional<FormError>& error)> closed) {
  context_->call(kService, "showForm");
  const ConsentFormOutcome outcome = formShow_.take();
  // Shared so that the nested lambdas pass one callback along instead of copying it at each level.
  auto done = std::make_shared<std::function<void(const std::optional<FormError>&)>>(std::move(closed));
  if (outcome.kind == ConsentFormOutcome::Kind::Error) {
    const FormError error{kInternalError, outcome.error.value_or("")};
    context_->queue.post(latency(), [this, error, done] {
      context_->callback(kService, "formClosed", {{"error", errorJson(error)}});
      if (*done) (*done)(error);
    });
    return;
  }
  context_->queue.post(latency(), [this, done] {
    context_->presentation.openDialog(
        OverlayKind::ConsentForm, kService, "Consent", "Consent", autoCloseSeconds_,
        [this, done] {
          // Set before the delayed report, so consentStatus already answers Obtained while
          // `closed` is still waiting. The dialog's callback brings no answer from the user, so
          // any ending that runs it counts as consent.
          status_ = ConsentStatus::Obtained;
          context_->queue.post(latency(), [this, done] {
            context_->callback(kService, "formClosed", {{"error", nullptr}, {"status", toString(status_)}});
            if (*done) (*done)(std::nullopt);
          });
        },
        context_->now());
  });
}

// Changes the status alone. Scripted outcomes stay queued, and an update already posted still
// completes and can set the status again.
void SandboxConsent::reset() {
  context_->call(kService, "reset");
  status_ = ConsentStatus::Unknown;
}

}  // namespace services
