"""The game's content: models, dress categories, components with their picture layers, pen colours and magic
stamps. tools/pictures/build_pictures.py draws every picture from these rows and writes the content database from them;
tools/pictures/lint_pictures.py and tools/pictures/contact_sheet.py read the same rows back from the database."""

# One palette for the whole world: soft pastels plus a few deeper accents.
PALETTE = {
    "outline": "#5b3a4f",
    "white": "#ffffff",
    "cream": "#fff4de",
    "pink": "#f7a8c4",
    "rose": "#f27ea5",
    "berry": "#d65a8c",
    "peach": "#ffc3a0",
    "coral": "#ff8f80",
    "lemon": "#ffe47a",
    "gold": "#f5c24e",
    "mint": "#9fe3c6",
    "teal": "#5cc0b5",
    "aqua": "#9ddcf0",
    "sky": "#9cc2f7",
    "blue": "#6f9de8",
    "lilac": "#c7aef2",
    "violet": "#9d7fe0",
    "lavender": "#e3d4fa",
    "silver": "#dfe3ec",
    "denim": "#7f9fd4",
    "brown": "#b07a57",
    "red": "#f0646e",
    "orange": "#ffad5c",
    "green": "#8fd47e",
}

# The four girls: skin, hair and eye colours, and the hair style of her default look.
MODELS = {
    1: {"skin": "#fde1cf", "hair": "#f6c65c", "eyes": "#4f9be6", "cheek": "#ff9fb0", "style": "long"},
    2: {"skin": "#eeb994", "hair": "#6e4332", "eyes": "#8b5a34", "cheek": "#f08a8a", "style": "ponytail"},
    3: {"skin": "#9a6244", "hair": "#45303c", "eyes": "#4a2b1e", "cheek": "#d9707a", "style": "puffs"},
    4: {"skin": "#f7d5bb", "hair": "#e0773e", "eyes": "#4faa68", "cheek": "#ff9d9d", "style": "pigtails"},
}

COMPONENTS_PER_MODEL = 106
DRESS_TAG = 3

# Bar order. The pet category must stay at bar position 4 with exactly four components.
CATEGORY_NAMES = ["hair", "dress", "top", "skirt", "pet", "necklace", "shoes", "accessory"]
CATEGORY_COUNTS = [14, 16, 14, 14, 4, 10, 12, 22]
PET_CATEGORY_INDEX = 4

# Drawing order on the model (the scenes fix shadow 0, eyes 1, body 5, closed eyes 6, pets 180, stars 500).
Z = {
    "shadow": 0, "eyes": 1, "wings": 2, "hair_back": 3, "body": 5, "eye_close": 6,
    "shoes": 12, "dress": 20, "skirt": 26, "top": 32, "necklace": 40, "held": 46,
    "glasses": 56, "hair_front": 60, "headwear": 70, "pet": 180, "stars": 500,
}

# Where the scenes put the fixed model pictures (layout space, 768 x 1024, y up).
BODY_POS = (390, 615)
SHADOW_POS = {1: (384, 266), 2: (384, 266), 3: (384, 266), 4: (400, 256)}
EYES_POS = (381.5, 892.5)
PET_POS = [(459, 740), (537, 360), (477, 360), (359.5, 667)]

HAIR_STYLES = ["long", "ponytail", "puffs", "pigtails", "bob", "buns", "curly", "braid", "wavy", "pixie"]
FUN_HAIR = ["#f6a5c8", "#b9a0f0", "#8fd9c0", "#8fb8f0", "#ffd27a"]

# (style, pattern, main colour, trim colour) per garment; each model's list is rotated so that her default
# look differs from the others'.
DRESSES = [
    ("puff", "dots", "pink", "white"), ("sundress", "flowers", "mint", "lemon"),
    ("tiered", "plain", "lemon", "coral"), ("princess", "stars", "lilac", "gold"),
    ("puff", "hearts", "sky", "white"), ("ballgown", "plain", "pink", "gold"),
    ("sundress", "stripes", "coral", "cream"), ("tutu", "stars", "lavender", "pink"),
    ("tiered", "dots", "aqua", "white"), ("ballgown", "stars", "sky", "silver"),
    ("princess", "hearts", "rose", "white"), ("puff", "flowers", "peach", "mint"),
    ("tutu", "plain", "mint", "white"), ("sundress", "dots", "lilac", "white"),
    ("ballgown", "flowers", "lemon", "pink"), ("tiered", "hearts", "teal", "lemon"),
]
TOPS = [
    ("tee", "heart", "sky", "pink"), ("blouse", "dots", "pink", "white"), ("hoodie", "plain", "lilac", "white"),
    ("sweater", "stripes", "mint", "cream"), ("tank", "stars", "lemon", "coral"), ("cardigan", "plain", "rose", "cream"),
    ("tee", "star", "coral", "lemon"), ("blouse", "flowers", "cream", "pink"), ("hoodie", "heart", "aqua", "white"),
    ("sweater", "dots", "peach", "white"), ("tank", "stripes", "lavender", "white"), ("cardigan", "dots", "teal", "cream"),
    ("tee", "stripes", "white", "rose"), ("sweater", "heart", "violet", "pink"),
]
SKIRTS = [
    ("aline", "dots", "rose", "white"), ("tutu", "plain", "pink", "white"), ("pleated", "plain", "denim", "cream"),
    ("tiered", "flowers", "lemon", "mint"), ("maxi", "stripes", "lilac", "cream"), ("shorts", "plain", "denim", "lemon"),
    ("aline", "stars", "sky", "gold"), ("tutu", "stars", "lavender", "silver"), ("pleated", "stripes", "coral", "white"),
    ("tiered", "dots", "mint", "white"), ("maxi", "flowers", "peach", "pink"), ("shorts", "dots", "pink", "white"),
    ("aline", "hearts", "teal", "pink"), ("tutu", "plain", "lemon", "white"),
]
NECKLACES = [
    ("pearls", "white"), ("heart", "rose"), ("star", "gold"), ("beads", "aqua"), ("flowers", "pink"),
    ("pearls", "pink"), ("heart", "violet"), ("star", "sky"), ("beads", "lemon"), ("flowers", "lilac"),
]
SHOES = [
    ("maryjane", "rose"), ("sneaker", "sky"), ("boots", "brown"), ("sandal", "lemon"), ("ballet", "pink"),
    ("rainboot", "lemon"), ("maryjane", "red"), ("sneaker", "mint"), ("boots", "lilac"), ("sandal", "coral"),
    ("ballet", "lavender"), ("rainboot", "sky"),
]
ACCESSORIES = [
    ("bow", "rose"), ("crown", "gold"), ("flowercrown", "pink"), ("sunhat", "lemon"), ("catears", "lilac"),
    ("glasses", "rose"), ("wings", "aqua"), ("bag", "coral"), ("wand", "gold"), ("balloon", "red"),
    ("beret", "coral"), ("tiara", "silver"), ("bow", "sky"), ("crown", "silver"), ("flowercrown", "lemon"),
    ("sunhat", "pink"), ("bunnyears", "white"), ("heartglasses", "red"), ("wings", "pink"), ("bag", "mint"),
    ("wand", "pink"), ("balloon", "sky"),
]

# The colours every garment, pair of shoes, necklace and accessory can be given besides its drawn one: soft
# pastels and a few strong colours, (name, colour, strong). A surprise outfit takes at most one strong colour.
CLOTHES_COLOURS = [
    ("blush", "#f9b4cc", False), ("lemon", "#ffe680", False), ("mint", "#a3e6c8", False), ("sky", "#a6caf7", False),
    ("lilac", "#cbb3f3", False), ("cherry", "#e4475f", True), ("royal", "#4c6fd6", True),
    ("emerald", "#27a875", True),
]
# Hair: the natural colours and the fantasy ones.
HAIR_COLOURS = [
    ("blonde", "#f4cd68", False), ("brown", "#8a5a3c", False), ("black", "#3a3139", False), ("red", "#d65f3a", False),
    ("pink", "#f6a5c8", False), ("lilac", "#b9a0f0", False), ("blue", "#8fb8f0", False), ("mint", "#8fd9c0", False),
]
# Every category but the pets can be recoloured.
RECOLOURABLE = [name for name in CATEGORY_NAMES if name != "pet"]


def colours_of(category):
    """The palette of a recolourable category (empty for the pets)."""
    if category not in RECOLOURABLE:
        return []
    return HAIR_COLOURS if category == "hair" else CLOTHES_COLOURS


# Which z-order slot each accessory kind lives in, and how many pictures it has.
ACCESSORY_LAYERS = {
    "wings": ["wings"], "bag": ["held"], "wand": ["held"], "balloon": ["held"], "glasses": ["glasses"],
    "heartglasses": ["glasses"], "sunhat": ["hair_back", "headwear"],
}

# Pets by slot: 1 flies or perches beside her head, 2 and 3 sit on the ground by her legs, 4 is held at her chest.
PETS = {
    1: [("bird", "sky"), ("puppy", "cream"), ("kitten", "peach"), ("bunny", "white")],
    2: [("butterfly", "pink"), ("kitten", "silver"), ("puppy", "brown"), ("hamster", "peach")],
    3: [("bird", "lemon"), ("puppy", "peach"), ("kitten", "lilac"), ("bunny", "pink")],
    4: [("butterfly", "aqua"), ("kitten", "orange"), ("puppy", "white"), ("chick", "lemon")],
}

# 23 colours per pen, in swatch order: (r, g, b) for the line; the stroke (halo, outline) is derived per pen.
PEN_COLOURS = [
    (240, 84, 100), (255, 138, 101), (255, 183, 77), (255, 222, 89), (190, 222, 90), (102, 200, 120),
    (64, 178, 160), (86, 196, 230), (80, 140, 230), (96, 110, 210), (150, 110, 220), (196, 120, 220),
    (240, 120, 190), (255, 160, 200), (178, 120, 90), (120, 80, 60), (255, 255, 255), (200, 200, 210),
    (130, 130, 145), (50, 44, 60), (255, 204, 170), (170, 230, 220), (210, 190, 250),
]
PEN_NAMES = ["pencil", "highlighters", "bicolor", "chalk", "watercolour", "magic_pen"]
PICKER_PENS = ["highlighters", "bicolor", "chalk", "watercolour", "magic_pen"]
PLIST_PENS = ["highlighters", "bicolor", "chalk", "watercolour"]
SWATCHES = 23

# Magic pen stamps, one per swatch: (shape, colour).
STAMP_SHAPES = ["star", "heart", "flower", "butterfly", "rainbow", "moon", "sun", "cloud", "sparkle", "bow",
                "cherry", "music", "star", "heart", "flower", "crown", "balloon", "candy", "sparkle", "paw",
                "leaf", "drop", "gem"]
STAMP_COLOURS = ["lemon", "rose", "pink", "sky", "coral", "gold", "orange", "aqua", "lilac", "rose",
                 "red", "violet", "mint", "violet", "lemon", "gold", "coral", "pink", "aqua", "brown",
                 "green", "blue", "teal"]

LANGUAGES = ["en", "zh", "fr", "it", "de", "es", "ru", "ko"]
TEXTS = {
    "yes": {"en": "Yes", "zh": "好的", "fr": "Oui", "it": "Sì", "de": "Ja", "es": "Sí", "ru": "Да", "ko": "네"},
    "no": {"en": "No", "zh": "不要", "fr": "Non", "it": "No", "de": "Nein", "es": "No", "ru": "Нет", "ko": "아니요"},
    "cancel": {"en": "Cancel", "zh": "取消", "fr": "Annuler", "it": "Annulla", "de": "Abbrechen", "es": "Cancelar",
               "ru": "Отмена", "ko": "취소"},
    "quit": {"en": "Leave Mirthvale?\r\nSee you soon!", "zh": "要离开了吗？\r\n下次见！",
             "fr": "Quitter Mirthvale ?\r\nÀ bientôt !", "it": "Vuoi uscire?\r\nA presto!",
             "de": "Mirthvale verlassen?\r\nBis bald!", "es": "¿Salir de Mirthvale?\r\n¡Hasta pronto!",
             "ru": "Выйти из игры?\r\nДо скорой встречи!", "ko": "게임을 끝낼까요?\r\n또 만나요!"},
    "return_txt": {"en": "Go back?\r\nThis look will be lost.", "zh": "要返回吗？\r\n这套装扮会消失哦。",
                   "fr": "Revenir en arrière ?\r\nCette tenue sera perdue.",
                   "it": "Tornare indietro?\r\nQuesto look andrà perso.",
                   "de": "Zurückgehen?\r\nDieses Outfit geht verloren.",
                   "es": "¿Volver atrás?\r\nEste look se perderá.",
                   "ru": "Вернуться назад?\r\nЭтот наряд пропадёт.", "ko": "뒤로 갈까요?\r\n지금 옷차림이 사라져요."},
    "home_txt": {"en": "Go to the start?\r\nThis look will be lost.", "zh": "要回到首页吗？\r\n这套装扮会消失哦。",
                 "fr": "Retour à l'accueil ?\r\nCette tenue sera perdue.",
                 "it": "Tornare all'inizio?\r\nQuesto look andrà perso.",
                 "de": "Zum Anfang gehen?\r\nDieses Outfit geht verloren.",
                 "es": "¿Ir al inicio?\r\nEste look se perderá.",
                 "ru": "На главный экран?\r\nЭтот наряд пропадёт.", "ko": "처음으로 갈까요?\r\n지금 옷차림이 사라져요."},
    "reset_txt": {"en": "Start again with\r\nthe first outfit?", "zh": "要换回\r\n最初的衣服吗？",
                  "fr": "Recommencer avec\r\nla première tenue ?", "it": "Ricominciare con\r\nil primo vestito?",
                  "de": "Mit dem ersten Outfit\r\nneu anfangen?", "es": "¿Empezar de nuevo\r\ncon el primer look?",
                  "ru": "Начать заново\r\nс первого наряда?", "ko": "처음 옷으로\r\n다시 시작할까요?"},
    # The grown-ups' gate: its title, the prompt above the three numbers, what joins them, the wait after
    # too many wrong answers, and the numbers 0 to 9 as words (gate_digit_0 ... gate_digit_9, below).
    "gate_title": {"en": "For grown-ups", "zh": "请家长来", "fr": "Pour les grands", "it": "Per i grandi",
                   "de": "Für Erwachsene", "es": "Para los mayores", "ru": "Для взрослых", "ko": "어른이 해 주세요"},
    "gate_prompt": {"en": "Tap these numbers:", "zh": "请依次点这几个数字：", "fr": "Touchez ces chiffres :",
                    "it": "Tocca questi numeri:", "de": "Tippe diese Zahlen:", "es": "Toca estos números:",
                    "ru": "Нажмите эти цифры:", "ko": "이 숫자를 차례로 누르세요:"},
    "gate_separator": {"en": ", ", "zh": "、", "fr": ", ", "it": ", ", "de": ", ", "es": ", ", "ru": ", ", "ko": ", "},
    "gate_wait": {"en": "Too many tries.\r\nPlease wait a minute.", "zh": "试得太多了。\r\n请等一分钟。",
                  "fr": "Trop d'essais.\r\nAttendez une minute.", "it": "Troppi tentativi.\r\nAspetta un minuto.",
                  "de": "Zu viele Versuche.\r\nBitte eine Minute warten.",
                  "es": "Demasiados intentos.\r\nEspera un minuto.",
                  "ru": "Слишком много попыток.\r\nПодождите минуту.",
                  "ko": "너무 많이 시도했어요.\r\n1분만 기다려 주세요."},
    # The album: the question before a photo is deleted (asked after the grown-ups' gate), and what an empty
    # album says.
    "album_delete": {"en": "Delete this photo?\r\nIt will be gone for good.",
                     "zh": "要删除这张照片吗？\r\n删除后就找不回来了。",
                     "fr": "Supprimer cette photo ?\r\nElle sera perdue pour de bon.",
                     "it": "Eliminare questa foto?\r\nSarà persa per sempre.",
                     "de": "Dieses Foto löschen?\r\nEs ist dann für immer weg.",
                     "es": "¿Borrar esta foto?\r\nSe perderá para siempre.",
                     "ru": "Удалить это фото?\r\nЕго нельзя будет вернуть.",
                     "ko": "이 사진을 지울까요?\r\n지우면 되돌릴 수 없어요."},
    "album_empty": {"en": "No photos yet!\r\nDress a girl and take her photo.",
                    "zh": "还没有照片哦！\r\n给女孩换好衣服，拍张照吧。",
                    "fr": "Pas encore de photos !\r\nHabille une fille et prends sa photo.",
                    "it": "Ancora nessuna foto!\r\nVesti una ragazza e falle una foto.",
                    "de": "Noch keine Fotos!\r\nZieh ein Mädchen an und mach ein Foto.",
                    "es": "¡Aún no hay fotos!\r\nViste a una niña y hazle una foto.",
                    "ru": "Фото пока нет!\r\nНаряди девочку и сфотографируй её.",
                    "ko": "아직 사진이 없어요!\r\n옷을 입히고 사진을 찍어 보세요."},
    # What the desktop and the browser say once a photo is saved: where it went (the album and the Pictures
    # folder; in the browser, the album and the parent's download button at the top), on one line that the
    # alert wraps. The Android bridge keeps its own text.
    "photo_saved_desktop": {"en": "Saved! The photo is in the album and in your Pictures folder.",
                            "zh": "保存好了！照片在相册里，也在“图片”文件夹里。",
                            "fr": "Enregistrée ! La photo est dans l'album et dans le dossier Images.",
                            "it": "Salvata! La foto è nell'album e nella cartella Immagini.",
                            "de": "Gespeichert! Das Foto ist im Album und im Ordner Bilder.",
                            "es": "¡Guardada! La foto está en el álbum y en la carpeta Imágenes.",
                            "ru": "Сохранено! Фото в альбоме и в папке «Изображения».",
                            "ko": "저장했어요! 사진은 앨범과 사진 폴더에 있어요."},
    "photo_saved_web": {"en": "Saved in the album! The button at the top downloads it.",
                        "zh": "已保存到相册！点上方的按钮可以下载。",
                        "fr": "Enregistrée dans l'album ! Le bouton en haut la télécharge.",
                        "it": "Salvata nell'album! Il pulsante in alto la scarica.",
                        "de": "Im Album gespeichert! Der Knopf oben lädt es herunter.",
                        "es": "¡Guardada en el álbum! El botón de arriba la descarga.",
                        "ru": "Сохранено в альбоме! Кнопка вверху скачает фото.",
                        "ko": "앨범에 저장했어요! 위의 버튼으로 내려받을 수 있어요."},
    # What they say when a photo could not be saved (the Android bridge keeps its own text, the English here).
    "photo_not_saved": {"en": "Your image was unable to be saved. Please check your device storage and try again.",
                        "zh": "照片没能保存。请检查设备的存储空间，然后再试一次。",
                        "fr": "La photo n'a pas pu être enregistrée. Vérifiez l'espace de stockage de l'appareil "
                              "et réessayez.",
                        "it": "Non è stato possibile salvare la foto. Controlla lo spazio di archiviazione del "
                              "dispositivo e riprova.",
                        "de": "Das Foto konnte nicht gespeichert werden. Prüfe den Speicherplatz des Geräts und "
                              "versuche es noch einmal.",
                        "es": "No se pudo guardar la foto. Revisa el almacenamiento del dispositivo e inténtalo de "
                              "nuevo.",
                        "ru": "Не удалось сохранить фото. Проверьте память устройства и попробуйте ещё раз.",
                        "ko": "사진을 저장하지 못했어요. 기기의 저장 공간을 확인하고 다시 해 보세요."},
    # The shelf of kept looks: its title, its title while a look is to be swapped, and the question under the
    # old and the new look.
    "looks_title": {"en": "My looks", "zh": "我的搭配", "fr": "Mes tenues", "it": "I miei look",
                    "de": "Meine Outfits", "es": "Mis looks", "ru": "Мои наряды", "ko": "내 옷장"},
    "looks_swap_title": {"en": "Swap which look?", "zh": "换掉哪一套？", "fr": "Quelle tenue remplacer ?",
                         "it": "Quale look cambiare?", "de": "Welches Outfit tauschen?", "es": "¿Qué look cambiamos?",
                         "ru": "Какой наряд заменить?", "ko": "어떤 옷을 바꿀까요?"},
    "looks_question": {"en": "Put the new look here?", "zh": "把新搭配放在这里吗？",
                       "fr": "Mettre la nouvelle tenue ici ?", "it": "Mettere qui il nuovo look?",
                       "de": "Das neue Outfit hierhin?", "es": "¿Poner aquí el look nuevo?",
                       "ru": "Положить сюда новый наряд?", "ko": "새 옷을 여기에 둘까요?"},
    # The browser page's own words: the parent's offer under a saved photo, what it says once when the browser
    # keeps no photos, and what a tab says when the game went on playing in another tab.
    "page_save_photo": {"en": "Save the photo", "zh": "保存照片", "fr": "Enregistrer la photo", "it": "Salva la foto",
                        "de": "Foto speichern", "es": "Guardar la foto", "ru": "Сохранить фото", "ko": "사진 저장"},
    "page_share": {"en": "Share", "zh": "分享", "fr": "Partager", "it": "Condividi", "de": "Teilen",
                   "es": "Compartir", "ru": "Поделиться", "ko": "공유"},
    "page_no_storage": {"en": "This browser cannot keep the photos. Save each one you want with the button below.",
                        "zh": "这个浏览器无法保留照片。想留下的照片，请用下面的按钮保存。",
                        "fr": "Ce navigateur ne peut pas garder les photos. Enregistrez chacune avec le bouton ci-dessous.",
                        "it": "Questo browser non può tenere le foto. Salva quelle che vuoi con il pulsante qui sotto.",
                        "de": "Dieser Browser kann die Fotos nicht behalten. Speichere jedes mit dem Knopf unten.",
                        "es": "Este navegador no puede guardar las fotos. Guarda cada una con el botón de abajo.",
                        "ru": "Этот браузер не может хранить фото. Сохраните нужные кнопкой ниже.",
                        "ko": "이 브라우저는 사진을 보관할 수 없어요. 남길 사진은 아래 버튼으로 저장하세요."},
    "page_other_tab": {"en": "Mirthvale is playing in another tab.\r\nTap here to play here.",
                       "zh": "Mirthvale 正在另一个标签页里玩。\r\n点这里，在这里玩。",
                       "fr": "Mirthvale est ouvert dans un autre onglet.\r\nTouchez ici pour jouer ici.",
                       "it": "Mirthvale è aperto in un'altra scheda.\r\nTocca qui per giocare qui.",
                       "de": "Mirthvale läuft in einem anderen Tab.\r\nTippe hier, um hier zu spielen.",
                       "es": "Mirthvale está abierto en otra pestaña.\r\nToca aquí para jugar aquí.",
                       "ru": "Mirthvale открыт в другой вкладке.\r\nНажмите здесь, чтобы играть здесь.",
                       "ko": "Mirthvale가 다른 탭에서 열려 있어요.\r\n여기서 하려면 여기를 누르세요."},
}
DIGIT_WORDS = {
    "en": "zero one two three four five six seven eight nine".split(),
    "zh": "零 一 二 三 四 五 六 七 八 九".split(),
    "fr": "zéro un deux trois quatre cinq six sept huit neuf".split(),
    "it": "zero uno due tre quattro cinque sei sette otto nove".split(),
    "de": "null eins zwei drei vier fünf sechs sieben acht neun".split(),
    "es": "cero uno dos tres cuatro cinco seis siete ocho nueve".split(),
    "ru": "ноль один два три четыре пять шесть семь восемь девять".split(),
    "ko": "영 일 이 삼 사 오 육 칠 팔 구".split(),
}
TEXTS.update({"gate_digit_%d" % d: {code: words[d] for code, words in DIGIT_WORDS.items()} for d in range(10)})


def category_id(model, index):
    """Unique over all models and below 1000, as the sprite tags need."""
    return model * 10 + index + 1


def component_id(model, index_in_model):
    return COMPONENTS_PER_MODEL * (model - 1) + index_in_model + 1


def _rotated(items, model, step):
    shift = (model - 1) * step % len(items)
    return items[shift:] + items[:shift]


def _hair_designs(model):
    own = MODELS[model]["hair"]
    others = [s for s in HAIR_STYLES if s != MODELS[model]["style"]]
    designs = [(MODELS[model]["style"], own)]
    designs += [(s, own) for s in others[:7]]
    fun = _rotated(FUN_HAIR, model, 1)
    designs += [(MODELS[model]["style"], fun[0])]
    designs += [(others[(model + 2 * k) % len(others)], fun[(k + 1) % len(fun)]) for k in range(5)]
    return designs


def _layers(category, kind, stem):
    """(layer ImageName, z-order) of one component."""
    if category == "hair":
        return [(stem + "_back", Z["hair_back"]), (stem + "_front", Z["hair_front"])]
    if category == "accessory":
        slots = ACCESSORY_LAYERS.get(kind, ["headwear"])
        if len(slots) == 1:
            return [(stem, Z[slots[0]])]
        return [(stem + "_" + ("back" if s == "hair_back" else "front"), Z[s]) for s in slots]
    if category == "dress" and kind == "ballgown":
        return [(stem, Z["dress"])]
    return [(stem, Z[category])]


def _designs(model, category):
    if category == "hair":
        return [{"kind": s, "colour": c} for s, c in _hair_designs(model)]
    if category == "pet":
        return [{"kind": k, "colour": c} for k, c in PETS[model]]
    table = {"dress": DRESSES, "top": TOPS, "skirt": SKIRTS, "necklace": NECKLACES, "shoes": SHOES,
             "accessory": ACCESSORIES}[category]
    step = {"dress": 3, "top": 2, "skirt": 3, "necklace": 2, "shoes": 1, "accessory": 2}[category]
    rows = _rotated(table, model, step)
    if len(rows[0]) == 4:
        return [{"kind": k, "pattern": p, "colour": c, "trim": t} for k, p, c, t in rows]
    return [{"kind": k, "colour": c} for k, c in rows]


def components(model):
    """Every component of a model in ID order: dicts with id, category, idx, image, scale, design, layers."""
    rows = []
    n = 0
    for ci, (name, count) in enumerate(zip(CATEGORY_NAMES, CATEGORY_COUNTS)):
        designs = _designs(model, name)
        assert len(designs) == count, (name, len(designs))
        for k, design in enumerate(designs):
            stem = "%s_%02d" % (name, k + 1)
            rows.append({
                "id": component_id(model, n), "category": name, "category_id": category_id(model, ci),
                "idx": k + 1, "image": stem, "scale": 1.0, "design": design, "model": model,
                "layers": [] if name == "pet" else _layers(name, design["kind"], stem),
                "pet_index": k + 1 if name == "pet" else 0,
            })
            n += 1
    assert n == COMPONENTS_PER_MODEL
    return rows


def categories(model):
    return [{"id": category_id(model, i), "name": name, "idx": i + 1, "model": model}
            for i, name in enumerate(CATEGORY_NAMES)]


def default_components(model):
    """The default look: first hair, first dress and first shoes."""
    base = COMPONENTS_PER_MODEL * (model - 1)
    return [base + 1, base + 1 + CATEGORY_COUNTS[0], base + 1 + sum(CATEGORY_COUNTS[:6])]


def colour(name):
    return PALETTE.get(name, name)
