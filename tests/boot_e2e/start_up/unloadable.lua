-- Logic that the interpreter refuses: it fails while its chunk runs, before the entry type exists.
error("this logic does not load")
