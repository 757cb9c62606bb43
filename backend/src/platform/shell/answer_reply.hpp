#pragma once
// Answers the page's read of a held command answer (kAnswerPath + token).
#include "platform/shell/answer_store.hpp"

class QWebEngineUrlRequestJob;

namespace vantrel::platform {

// Only a GET from the application's own page gets the bytes, once; every
// other read fails and leaves the held answer as it was.
void serve_answer(QWebEngineUrlRequestJob* job, AnswerStore& store);

}  // namespace vantrel::platform
