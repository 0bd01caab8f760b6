"""Helpers the benchmark scripts share: the sample photos of a folder, and a scratch
home and registry so that no run reads or writes the user's own."""

import os
import tempfile


def photos_in(folder):
    """The JPEG files of folder, sorted, hidden ones left out."""
    names = sorted(n for n in os.listdir(folder)
                   if not n.startswith(".") and n.lower().endswith((".jpg", ".jpeg")))
    return [os.path.join(folder, n) for n in names]


def scratch_environment(prefix):
    """A new temporary folder and an environment whose HOME, XDG folders and registry
    lie inside it; the caller removes the folder."""
    temp = tempfile.mkdtemp(prefix=prefix)
    env = dict(os.environ)
    env["HOME"] = os.path.join(temp, "home")
    env["XDG_CONFIG_HOME"] = os.path.join(temp, "home", ".config")
    env["XDG_CACHE_HOME"] = os.path.join(temp, "home", ".cache")
    env["TANDREL_REGISTRY_DIR"] = os.path.join(temp, "registry")
    os.makedirs(env["HOME"])
    os.makedirs(env["TANDREL_REGISTRY_DIR"])
    return temp, env
