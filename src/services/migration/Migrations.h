#pragma once

namespace qc::migration {

// The one-time conversions from earlier installations: the former product's folders and
// settings, then plain recording folders into packages. Called by start-up on the main
// thread before the session model is made and before anything reads settings or recordings.
void runMigrations();

} // namespace qc::migration
