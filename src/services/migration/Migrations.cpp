/*
 * Runs the rename first, so that the package step also finds recordings just moved into the
 * standard folder.
 */
#include "services/migration/Migrations.h"

#include "services/migration/PackageMigration.h"
#include "services/migration/RenameMigration.h"

namespace qc::migration {

void runMigrations()
{
    runRenameMigration();
    runPackageMigration();
}

} // namespace qc::migration
