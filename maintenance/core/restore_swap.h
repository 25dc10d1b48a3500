#pragma once

#include <QString>
#include <QStringList>

namespace maintenance {

// Puts a complete, checked set of data files in place of the old ones so that
// a crash or power cut at any moment leaves data either as it was or wholly
// restored. The new set waits in a scratch folder beside data; a marker file
// written there once it is complete is the point of no return. From then on
// each file is moved in by two renames (the old file into the undo folder,
// the new one into data), and a start-up after a crash finishes the moves;
// without the marker it throws the scratch folder away.
class RestoreSwap
{
public:
    explicit RestoreSwap(const QString &root);

    QString dataFolder() const { return m_data; }
    QString scratchFolder() const { return m_scratch; } // holds data/ of the new set
    QString newSetFolder() const { return m_scratch + QStringLiteral("/data"); }
    QString undoFolder() const { return m_undo; } // the files the last restore replaced

    bool isPending() const;   // something is where the scratch folder goes
    bool isCommitted() const; // ... a folder, and it holds the marker

    // Why the restore cannot go on when something other than a folder (a
    // link, a file) is where the scratch or the undo folder goes: those are
    // filled and emptied, so only folders the program made itself will do,
    // and a planted link is never followed. Empty when all is well.
    QString checkOwnFolders() const;
    // The first of those places that holds something other than a folder;
    // empty when none does.
    QString foreignFolder() const;

    // The files of the new set, relative to its data folder.
    QStringList newFiles() const;

    // Empties the undo folder and writes the marker; everything on disk first.
    bool commit(QString *why);
    // Moves the rest of the new set in; may run again after a crash.
    bool rollForward(QString *why);
    // Undoes the moves this object made (for a failure while the program
    // still runs); false when even that failed, and then the marker stays so the
    // next start finishes the restore instead.
    bool rollBack();
    // Drops the scratch folder (the new set, or what is left of it).
    void discardScratch();
    // True when the undo folder holds nothing; it is removed then.
    bool dropUndoFolderIfEmpty();

private:
    QString markerPath() const { return m_scratch + QStringLiteral("/.complete"); }

    QString m_root;
    QString m_data;
    QString m_scratch;
    QString m_undo;
    QStringList m_installed;
};

} // namespace maintenance
