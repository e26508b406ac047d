/*
 * Runs the rename migration to its end before the package migration starts.
 */
#include "app/migration/Migrations.h"

#include "app/migration/PackageMigration.h"
#include "app/migration/RenameMigration.h"

namespace qc::migration {

void runMigrations()
{
    runRenameMigration();
    runPackageMigration();
}

} // namespace qc::migration
