#pragma once

// Turns recordings that early versions kept as plain folders in the standard recordings folder
// into "<name>.quellcast" packages, and points the recently opened list at the packages. Safe to
// run at every launch. Main thread, before anything reads the recordings.
namespace qc::migration {

void runPackageMigration();

} // namespace qc::migration
