// The user's folders by the XDG conventions. Folders come without a
// trailing "/"; an empty text means the folder is unknown (no home).
#pragma once

#include <QString>

namespace qv {

// $HOME when absolute, else the account's home folder.
QString HomeFolder();
// $XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_CACHE_HOME when absolute (a relative
// value is ignored, as XDG asks), else ~/.config, ~/.local/share, ~/.cache.
QString XdgConfigHome();
QString XdgDataHome();
QString XdgCacheHome();
// $XDG_RUNTIME_DIR when it is an absolute folder owned by this user.
QString XdgRuntimeDir();

}  // namespace qv
