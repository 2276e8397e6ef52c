"""The build of the Python module: the project's CMake build, configured and
built in a temporary folder (never in the repository), whose package folder
(the compiled _vaskel and random.dat) goes into the wheel beside the package's
Python files. The metadata is in pyproject.toml."""
import os
import shutil
import subprocess
import sys
import tempfile

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))
# setuptools' own work folders (build/, *.egg-info) also go to a temporary folder.
WORK = tempfile.mkdtemp(prefix="vaskel-setup-")


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        target = os.path.dirname(os.path.abspath(self.get_ext_fullpath(ext.name)))
        os.makedirs(target, exist_ok=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(min(6, os.cpu_count() or 1)))
        with tempfile.TemporaryDirectory(prefix="vaskel-cmake-") as build:
            configure = ["cmake", "-S", HERE, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                         "-DVASKEL_BUILD_TESTS=OFF", "-DVASKEL_BUILD_BENCH=OFF",
                         "-DPython_EXECUTABLE=" + sys.executable]
            try:
                import pybind11
                configure.append("-Dpybind11_DIR=" + pybind11.get_cmake_dir())
            except ImportError:
                pass  # pybind11-dev's CMake files are found without it
            subprocess.check_call(configure)
            subprocess.check_call(["cmake", "--build", build, "--target", "_vaskel", "-j", jobs])
            package = os.path.join(build, "python", "vaskel")
            if not any(name.startswith("_vaskel") for name in os.listdir(package)):
                sys.exit("the module was not built: CMake found no pybind11 (Debian: pybind11-dev python3-dev)")
            for name in os.listdir(package):
                if name.startswith("_vaskel") or name == "random.dat":
                    shutil.copy2(os.path.join(package, name), target)


setup(
    ext_modules=[Extension("vaskel._vaskel", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": os.path.join(WORK, "build")},
             "egg_info": {"egg_base": WORK}},
)
